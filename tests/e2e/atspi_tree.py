#!/usr/bin/env python3
"""The program's window as a screen reader sees it, through AT-SPI.

atspi_tree.py PID print        prints the tree: depth, role and name of each node
atspi_tree.py PID check        the controls' names and roles
atspi_tree.py PID target [OLD] the target's name, once it differs from OLD
atspi_tree.py PID checked      the checked radio buttons' names, one a line
Waits up to 30 s for what it needs; exits 1 with a reason otherwise.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

DEADLINE = 30

# name, role: what takes a click or a key on the menu and in the guides.
# Roles by value: their names differ between AT-SPI versions ("push button"
# became "button").
BUTTON, RADIO, LABEL = Atspi.Role.PUSH_BUTTON, Atspi.Role.RADIO_BUTTON, Atspi.Role.LABEL
CONTROLS = [
    ("ＯＫ", BUTTON), ("終了", BUTTON), ("ふわりん先生", BUTTON), ("モルン工房", BUTTON),
    ("モードの選択", None), ("キーボード", None), ("音の選択", None),
    ("最上段の練習", RADIO), ("総合練習", RADIO), ("検定試験", RADIO), ("基礎練習", RADIO), ("苦手キーの練習", RADIO),
    ("日本語", RADIO), ("英語", RADIO), ("KEY+BGM", RADIO), ("KEY", RADIO), ("なし", RADIO),
    ("シフト", BUTTON), ("戻る", BUTTON),
]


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


main()
