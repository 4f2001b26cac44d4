#!/usr/bin/env python3
"""The program's window as a screen reader sees it, through AT-SPI.

atspi_tree.py PID print        prints the tree: depth, role and name of each node
atspi_tree.py PID check        the controls' names and roles
atspi_tree.py PID target [OLD] the target's name, once it differs from OLD
atspi_tree.py PID checked      the checked radio buttons' names, one a line
atspi_tree.py PID label PREFIX the name of the label shown whose name begins so
atspi_tree.py PID toggle NAME  presses the toggle button of that name in and lets
                               it out again, each change read back and told
atspi_tree.py PID prompts      a word or sentence drill followed: for each line
                               read from standard input, once the prompt differs
                               from the one printed last, "prompt<TAB>WRITING<TAB>READING",
                               or "results<TAB>SPEED" once the results show
atspi_tree.py PID guide        a drill with a romaji guide followed: for each line
                               read from standard input, once the box shows
                               another question, "question<TAB>SHOWN<TAB>ROMAJI",
                               or "results" once the results show
atspi_tree.py PID place PREFIX the same label: "X Y W H" on the screen, then
                               its name
Waits up to 30 s for what it needs; exits 1 with a reason otherwise.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

DEADLINE = 30

# name, role: what takes a click or a key on the menu and in the guides.
# Roles by value: their names differ between AT-SPI versions ("push button"
# became "button").
BUTTON, RADIO, LABEL = Atspi.Role.PUSH_BUTTON, Atspi.Role.RADIO_BUTTON, Atspi.Role.LABEL

# What a reading is written in: kana, ー and the marks typed with them.
KANA = (set(chr(c) for c in range(0x3041, 0x3097)) | set(chr(c) for c in range(0x30A1, 0x30F7))
        | set("ー、。！？「」・"))
SPEED = "１分間に"
ACCURACY = "正解率"
CONTROLS = [
    ("ＯＫ", BUTTON), ("終了", BUTTON), ("ふわりん先生", BUTTON), ("モルン工房", BUTTON),
    ("モードの選択", None), ("キーボード", None), ("音の選択", None),
    ("最上段の練習", RADIO), ("総合練習", RADIO), ("検定試験", RADIO), ("基礎練習", RADIO), ("苦手キーの練習", RADIO),
    ("日本語", RADIO), ("英語", RADIO), ("KEY+BGM", RADIO), ("KEY", RADIO), ("なし", RADIO),
    ("ステップ練習", RADIO), ("シフト", BUTTON), ("戻る", BUTTON), ("ステップのキー", BUTTON),
]
CHECKED = Atspi.StateType.CHECKED


def app_of(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, depth=0):
    yield depth, node
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def nodes(pid):
    app = app_of(pid)
    if app is None:
        return []
    out = []
    for depth, n in walk(app):
        try:
            out.append((depth, n.get_role(), n.get_name() or "", n))
        except Exception:
            pass
    return out


def until(what, pid, why):
    end = time.monotonic() + DEADLINE
    while True:
        got = what(nodes(pid))
        if got is not None:
            return got
        if time.monotonic() > end:
            sys.exit(f"FAIL: {why() if callable(why) else why}")
        time.sleep(0.2)


def showing(n):
    return n.get_state_set().contains(Atspi.StateType.SHOWING)


def shown_label(labels, prefix):
    """The name of the first of the labels shown with a name that begins with prefix."""
    for n in labels:
        try:
            name = n.get_name() or ""
            if name.startswith(prefix) and showing(n):
                return name
        except Exception:
            continue
    return None


class Drill:
    """The labels of a running word or sentence drill, found once and then
    read one by one: a walk of the whole tree takes a good part of a second."""

    def __init__(self, pid):
        self.pid = pid
        self.reading = self.writing = None
        self.labels = []

    def find(self):
        tree = nodes(self.pid)
        self.labels = [n for _, role, _, n in tree if role == LABEL]
        # The reading stands on its own under the box, of kana only; the
        # prompt as written is the one label inside the box (a panel).
        self.reading = self.writing = None
        for depth, role, name, n in tree:
            if role != LABEL or not name or not showing(n):
                continue
            if depth == 2 and set(name.replace("\n", "")) <= KANA:
                self.reading = n
            elif depth > 2:
                self.writing = n
        return self.reading is not None and self.writing is not None

    def prompt(self):
        try:
            if self.reading is None and not self.find():
                return None
            # a long one is on two lines
            return tuple(n.get_name().replace("\n", "") for n in (self.writing, self.reading))
        except Exception:
            self.reading = None
            return None

    def shown(self):
        """Whether both labels are on the screen with a text."""
        try:
            return all(n.get_name() and showing(n) for n in (self.writing, self.reading))
        except Exception:
            return False

    def results(self):
        return shown_label(self.labels, SPEED)


def press(node):
    action = node.get_action_iface()
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    if "Press" not in names:
        sys.exit(f"FAIL: {node.get_name()} has no press action, only {names}")
    action.do_action(names.index("Press"))


def toggle(pid, name):
    """Presses the toggle until it has been told pressed in and let out: the
    program tells only the listeners the registry has let it know of, which
    takes a moment after this one registers."""
    button = until(lambda t: next((n for _, role, nm, n in t if role == BUTTON and nm == name and showing(n)),
                                  None), pid, f"no {name} button on the screen")
    # (Qt's bridge tells no "checkable": a toggle's state is its "checked".)
    if button.get_state_set().contains(CHECKED):
        sys.exit(f"FAIL: {name} is pressed in already")
    told = []

    def changed(event):
        try:
            if event.source.get_name() == name:
                told.append(event.detail1)
        except Exception:
            pass
    listener = Atspi.EventListener.new(changed)
    listener.register("object:state-changed:checked")
    context = GLib.MainContext.default()
    seen = set()
    end = time.monotonic() + DEADLINE
    while seen != {0, 1}:
        if time.monotonic() > end:
            sys.exit(f"FAIL: {name} was told only as {sorted(seen)} (1: pressed in)")
        want = 0 if button.get_state_set().contains(CHECKED) else 1
        told.clear()
        press(button)
        wait = time.monotonic() + 2
        while time.monotonic() < wait and want not in told:
            context.iteration(False)
            time.sleep(0.01)
        if want in told and button.get_state_set().contains(CHECKED) == bool(want):
            seen.add(want)
    if button.get_state_set().contains(CHECKED):
        press(button)
    listener.deregister("object:state-changed:checked")
    print("pressed in and let out, each told")


def follow(pid):
    drill = Drill(pid)
    last = None
    for _ in sys.stdin:
        end = time.monotonic() + DEADLINE
        looks = 0
        while True:
            got = drill.prompt()
            # both labels change in one step; read twice to be sure of it
            if got is not None and got != last and drill.shown() and got == drill.prompt():
                last = got
                print("prompt\t%s\t%s" % got, flush=True)
                break
            looks += 1
            if looks % 20 == 0 or got is None:
                speed = drill.results()
                if speed is not None:
                    print("results\t" + speed, flush=True)
                    return
            if time.monotonic() > end:
                sys.exit(f"FAIL: the drill still shows {last!r}")
            time.sleep(0.01)


class Guided:
    """A running drill whose box asks a question and whose guide line shows
    the romaji still to type: the labels under the window, found once."""

    def __init__(self, pid):
        self.pid = pid
        self.box = None
        self.lines = []

    def find(self):
        tree = nodes(self.pid)
        # the question is the one shown label inside the box (a panel); the
        # guide's labels and the results' accuracy stand on the window
        self.box = next((n for depth, role, name, n in tree
                         if role == LABEL and depth > 2 and name and showing(n)), None)
        self.lines = [n for depth, role, _, n in tree if role == LABEL and depth == 2]
        return self.box is not None

    def question(self):
        """The question and the romaji of the guide, once the box shows one
        and nothing of it is typed: one shown line of romaji only."""
        try:
            if self.box is None and not self.find():
                return None
            if not showing(self.box):
                return None
            shown = self.box.get_name()
            guide = [n.get_name() for n in self.lines if showing(n)]
            guide = [g for g in guide if g and g.isascii() and g.isprintable() and " " not in g]
            return (shown, guide[0]) if shown and len(guide) == 1 else None
        except Exception:
            self.box = None
            return None

    def results(self):
        return shown_label(self.lines, ACCURACY) is not None


def guide(pid):
    drill = Guided(pid)
    last = None
    for _ in sys.stdin:
        end = time.monotonic() + DEADLINE
        while True:
            got = drill.question()
            # a question is only done at its last key, and the next one is set
            # with its guide in the same step; read twice to be sure of it
            if got is not None and got[0] != last and got == drill.question():
                last = got[0]
                print("question\t%s\t%s" % got, flush=True)
                break
            if got is None and drill.results():
                print("results", flush=True)
                return
            if time.monotonic() > end:
                sys.exit(f"FAIL: the drill still shows {last!r}")
            time.sleep(0.01)


def label(pid, prefix, place):
    """The shown label whose name begins with prefix: its name, after where
    it is on the screen when asked."""
    def found(tree):
        for _, role, name, n in tree:
            if role == LABEL and name.startswith(prefix) and showing(n):
                if not place:
                    return name
                e = n.get_extents(Atspi.CoordType.SCREEN)
                return f"{e.x} {e.y} {e.width} {e.height}\n" + name.replace("\r", "")
        return None
    print(until(found, pid, f"no label shown that begins {prefix!r}"))


def main():
    pid, how = int(sys.argv[1]), sys.argv[2]
    if how == "print":
        tree = until(lambda t: t if any(n == "ＯＫ" for _, _, n, _ in t) else None, pid, "no menu in the tree")
        # what is on the screen: the hidden guides left out
        for depth, role, name, n in tree:
            if depth == 0 or n.get_state_set().contains(Atspi.StateType.SHOWING):
                print(f"{'  ' * depth}{n.get_role_name()}: {name}")
    elif how == "check":
        gone = []

        def missing(tree):
            have = {(n, r) for _, r, n, _ in tree}
            names = {n for _, _, n, _ in tree}
            gone[:] = [(n, r) for n, r in CONTROLS if (n not in names if r is None else (n, r) not in have)]
            return None if gone else []
        # the guides' controls are in the tree while hidden
        until(missing, pid, lambda: "controls missing or misnamed: " + ", ".join(
            f"{n} ({r.value_nick if r else 'any role'})" for n, r in gone))
    elif how == "target":
        old = sys.argv[3] if len(sys.argv) > 3 else ""

        # while a drill runs, the one shown label of one character is the target
        def target(tree):
            for _, role, name, n in tree:
                if role == LABEL and len(name) == 1 and name != old:
                    if n.get_state_set().contains(Atspi.StateType.SHOWING):
                        return name
            return None
        print(until(target, pid, f"the target's name stays {old!r}"))
    elif how == "checked":
        # one in each of the menu's three groups
        def checked(tree):
            names = [name for _, role, name, n in tree if role == RADIO
                     and n.get_state_set().contains(Atspi.StateType.CHECKED)]
            return names if len(names) == 3 else None
        print("\n".join(until(checked, pid, "not one radio button checked in each group")))
    elif how in ("label", "place"):
        label(pid, sys.argv[3], how == "place")
    elif how == "toggle":
        toggle(pid, sys.argv[3])
    elif how == "prompts":
        follow(pid)
    elif how == "guide":
        guide(pid)


main()
