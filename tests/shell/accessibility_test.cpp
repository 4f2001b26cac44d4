// What a screen reader is told: the name and role of every control that
// takes a click or a key, whether the guides' toggles are pressed in, the
// target character as the name of the target box, the prompt, its reading
// and its romaji in the drills of words and sentences, the step-by-step
// drill's note and line, and a change of question, of key typed or of the
// results' counters as a change of name.
#include <QAccessible>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <span>

#include "keyboard_guide.h"
#include "keycaps.h"
#include "path.h"
#include "path_rows.h"
#include "shell_test.h"
#include "texts.h"

using namespace fuwa;
using fuwa::test::Harness;

namespace {

QAccessibleInterface* Access(QObject* o) { return QAccessible::queryAccessibleInterface(o); }

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void controls_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        const int button = QAccessible::Button, group = QAccessible::Grouping;
        QTest::newRow("OK") << "OKButton1" << button << QStringLiteral("ＯＫ");
        QTest::newRow("Exit") << "ExitButton1" << button << QStringLiteral("終了");
        QTest::newRow("title") << "Panel4" << button << QStringLiteral("ふわりん先生");
        QTest::newRow("maker") << "Panel5" << button << QStringLiteral("モルン工房");
        QTest::newRow("modes") << "ModeSelect" << group << QStringLiteral("モードの選択");
        QTest::newRow("keyboards") << "KeySelect" << group << QStringLiteral("キーボード");
        QTest::newRow("sounds") << "SoundSelect" << group << QStringLiteral("音の選択");
        for (const KeyGuide* g : {&JapaneseGuide, &EnglishGuide}) {
            const QString which =
                g == &JapaneseGuide ? QStringLiteral("Japanese ") : QStringLiteral("English ");
            QTest::newRow(qPrintable(which + "shift"))
                << ToQString(g->shiftButton.name) << button << QStringLiteral("シフト");
            QTest::newRow(qPrintable(which + "return"))
                << ToQString(g->returnButton.name) << button << QStringLiteral("戻る");
            QTest::newRow(qPrintable(which + "note"))
                << ToQString(g->note.name) << button << ToQString(g->noteText);
            QTest::newRow(qPrintable(which + "path's keys"))
                << ToQString(g->pathButton.name) << button << QStringLiteral("ステップのキー");
        }
    }
    // Named in Japanese, with the role of what it does; panels that act as
    // buttons press as buttons, and the radio items are radio buttons named
    // by their items.
    void controls() {
        QFETCH(QString, element);
        QFETCH(int, role);
        QFETCH(QString, name);
        Harness h;
        QVERIFY(h.start());
        QWidget* w = h.form->screen().widget(element.toStdString());
        QAccessibleInterface* a = Access(w);
        QVERIFY(a && a->isValid());
        QCOMPARE(int(a->role()), role);
        QCOMPARE(a->text(QAccessible::Name), name);
        if (auto* panel = qobject_cast<FuwaPanel*>(w)) {
            QAccessibleActionInterface* act = a->actionInterface();
            QVERIFY(act);
            QVERIFY(act->actionNames().contains(QAccessibleActionInterface::pressAction()));
            QCOMPARE(a->text(QAccessible::Description), panel->toolTip());
            // only a toggle has a state to tell, and it starts let out
            QCOMPARE(a->state().checkable, panel->isCheckable());
            QVERIFY(!a->state().checked);
        }
        if (auto* group = qobject_cast<FuwaRadioGroup*>(w)) {
            QCOMPARE(a->childCount(), group->count());
            for (int i = 0; i < group->count(); ++i) {
                QAccessibleInterface* item = Access(group->button(i));
                QCOMPARE(item->role(), QAccessible::RadioButton);
                QCOMPARE(item->text(QAccessible::Name), group->button(i)->text().remove(u'&'));
                QCOMPARE(item->state().checked, i == group->itemIndex());
            }
        }
    }

    // The press action runs what a click runs: OK arms a drill.
    void pressActionClicks() {
        Harness h;
        QVERIFY(h.start());
        QAccessibleInterface* ok = Access(h.w(el::OKButton1));
        ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!h.w(el::OKButton1)->isEnabled());
        QVERIFY(h.shown(el::Panel6));
        // and a disabled button does nothing
        const int before = h.engine().QuestionCount;
        ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(h.engine().QuestionCount, before);
    }

    // The target box is named by the character asked, and the results'
    // counters by what they show. (The offscreen platform has no bridge to
    // assistive technology, so the announcements are checked end to end.)
    void targetFollowsQuestions() {
        Harness h;
        QVERIFY(h.start());
        QWidget* target = h.w(el::Label1);
        QAccessibleInterface* a = Access(target);
        QCOMPARE(a->role(), QAccessible::StaticText);
        h.key(Qt::Key_F1);
        h.key(' ');
        for (int i = 0; i < 5; ++i) {
            const char asked = h.target();
            QVERIFY(asked != '\0');
            QCOMPARE(a->text(QAccessible::Name), QString(QLatin1Char(asked)));
            h.key(missKey(asked));
            QCOMPARE(a->text(QAccessible::Name), QString(QLatin1Char(asked)));
            h.key(asked);
        }
        h.key(' ');
        QVERIFY(!h.engine().Running);
        for (Element e : {el::Label5, el::Label7, el::Label8, el::Label9}) {
            QCOMPARE(Access(h.w(e))->text(QAccessible::Name), h.text(e));
        }
    }

    // A guide's toggle for the path's keys tells whether it is pressed in,
    // pressed by a click or by the press action, and is let out when the
    // guide closes; the shift button, which the face records, has no state.
    void pathToggleTellsItsState_data() { fuwa::test::AddGuideRows(); }
    void pathToggleTellsItsState() {
        QFETCH(const KeyGuide*, guide);
        Harness h;
        QVERIFY(h.start());
        fuwa::test::OpenGuide(h, *guide);
        QAccessibleInterface* a = Access(h.w(guide->pathButton));
        QVERIFY(a->state().checkable);
        QVERIFY(!a->state().checked);
        QTest::mouseClick(h.w(guide->pathButton), Qt::LeftButton);
        QVERIFY(a->state().checked);
        QVERIFY(h.form->guide().pathMarked(*guide));
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(!a->state().checked);
        QVERIFY(!h.form->guide().pathMarked(*guide));
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(a->state().checked);
        QTest::mouseClick(h.w(guide->returnButton), Qt::LeftButton);
        QVERIFY(!a->state().checked);
        QVERIFY(!Access(h.w(guide->shiftButton))->state().checkable);
    }

    // The step-by-step drill's note is read as it shows, each line as
    // drawn, wherever the path stands; and the results' line of a key
    // unlocked takes its place.
    void pathNoteIsReadAsShown() {
        {
            Harness h;
            QVERIFY(h.start());
            QAccessibleInterface* a = Access(h.w(el::PathNote));
            QCOMPARE(a->role(), QAccessible::StaticText);
            const auto drawn = [&] { return h.as<FuwaLabel>(el::PathNote)->drawnText(); };
            h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Path);
            h.key(Qt::Key_F1);
            QVERIFY(h.shown(el::PathNote));
            QVERIFY(drawn().startsWith(QStringLiteral("はじめのキー：a i u e o n\n次のキー：t")));
            QCOMPARE(a->text(QAccessible::Name), drawn());
            // a history that comes while armed changes the note and its name
            h.engine().setPathProgress(fuwa::test::Joined(fuwa::test::Climb(path::kKeyCount),
                                                          fuwa::test::Presses(30, path::Order(), 100, 900)));
            QVERIFY(drawn().startsWith(QStringLiteral("使えるキー：a(")));
            QVERIFY(drawn().count(u'\n') > 2);  // the keys on more than one line
            QCOMPARE(a->text(QAccessible::Name), drawn());
        }
        // A drill that unlocks t. (One window at a time: F1 belongs to all.)
        Harness r;
        QVERIFY(r.start());
        fuwa::test::UnlockT(r);
        QVERIFY(r.shown(el::PathNote));
        QCOMPARE(Access(r.w(el::PathNote))->text(QAccessible::Name), QStringLiteral("新しいキー：t"));
    }

    // Each mode is a radio button of the mode group named as the menu
    // shows it; the check follows the arrows.
    void modesAreNamedRadioButtons() {
        Harness h;
        QVERIFY(h.start());
        auto* group = h.as<FuwaRadioGroup>(el::ModeSelect);
        QAccessibleInterface* a = Access(group);
        QCOMPARE(a->childCount(), kModeCount);
        for (int step = 0; step <= kModeCount; ++step) {
            const int selected = (kModeStart + step) % kModeCount;
            for (int i = 0; i < kModeCount; ++i) {
                QAccessibleInterface* item = a->child(i);
                QVERIFY(item && item->isValid());
                QCOMPARE(item->object(), group->button(i));
                QCOMPARE(item->role(), QAccessible::RadioButton);
                QCOMPARE(item->text(QAccessible::Name), ToQString(kModes[std::size_t(i)].name));
                QVERIFY(item->state().checkable);
                QCOMPARE(item->state().checked, i == selected);
                QCOMPARE(item->state().focused, i == selected);
            }
            h.key(Qt::Key_Down);
        }
    }

    // In the drills of words and of sentences the box is named by the
    // prompt as written, the line under it by its reading and the guide by
    // what is typed and what is left, from prompt to prompt and key to key
    // (which a name's change tells; see targetFollowsQuestions).
    void promptFollowsTheDrill_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("words") << mode::Words;
        QTest::newRow("sentences") << mode::Sentences;
    }
    void promptFollowsTheDrill() {
        QFETCH(int, mode);
        Harness h;
        QVERIFY(h.start());
        QWidget* const prompt = h.w(el::Label1);
        QWidget* const reading = h.w(el::Reading);
        QWidget* const typed = h.w(el::Romaji);
        QWidget* const rest = h.w(el::RomajiRest);
        for (QWidget* w : {prompt, reading, typed, rest})
            QCOMPARE(Access(w)->role(), QAccessible::StaticText);
        const auto name = [](QWidget* w) { return Access(w)->text(QAccessible::Name); };
        h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode);
        h.key(Qt::Key_F1);
        h.key(' ');
        PracticeEngine& e = h.engine();
        const std::span<const texts::Prompt> list = mode == mode::Words ? texts::Words() : texts::Sentences();
        QString last;
        for (int p = 0; p < 4; ++p) {
            // The prompt as written, its reading, and all of its romaji.
            QCOMPARE(name(prompt), h.as<FuwaLabel>(el::Label1)->drawnText());
            QString written = name(prompt), said = name(reading);
            written.remove(u'\n'), said.remove(u'\n');
            QVERIFY(std::any_of(list.begin(), list.end(), [&](const texts::Prompt& t) {
                return ToQString(t.writing) == written && ToQString(t.reading) == said;
            }));
            QVERIFY(written + said != last);
            last = written + said;
            const std::string keys(e.prompts().guide().rest);
            QCOMPARE(name(rest), ToQString(keys));
            // Each key tells what is left, and what was typed.
            for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
                e.FormKeyPress(static_cast<unsigned char>(keys[k]));
                QCOMPARE(name(rest), ToQString(e.prompts().guide().rest));
                QCOMPARE(name(typed), ToQString(e.prompts().guide().typed));
            }
            e.FormKeyPress(static_cast<unsigned char>(keys.back()));
        }
    }

private:
    // A key of the home row that is not the one asked.
    static char missKey(char asked) { return asked == 'a' ? 's' : 'a'; }
};

FUWA_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
