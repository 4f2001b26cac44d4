// What a screen reader is told: the name and role of every control that
// takes a click or a key, the target character as the name of the target
// box, and a change of question or of the results' counters as a change of
// name.
#include <QAccessible>
#include <QRadioButton>
#include <QTest>

#include "keyboard_guide.h"
#include "keycaps.h"
#include "shell_test.h"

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

private:
    // A key of the home row that is not the one asked.
    static char missKey(char asked) { return asked == 'a' ? 's' : 'a'; }
};

FUWA_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
