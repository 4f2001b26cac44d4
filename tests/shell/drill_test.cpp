// Drills played through the real window with key events, from OK to the
// results shown in the widgets. The clock and the timer ticks are driven by
// the test, so a 60-second exam takes no time.
#include <QRadioButton>
#include <QTest>

#include "shell_test.h"

using namespace fuwa;
using fuwa::test::Harness;

namespace {

// Counts the key presses that get past the key preview to the window.
class PassedOn : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

QString Prompt() { return QStringLiteral("モードを選択してから\r\n\r\nＯＫをクリックしてね！"); }

// A character no pool holds, never equal to the target.
constexpr char kMiss = '9';

}  // namespace

class DrillTest : public QObject {
    Q_OBJECT

private slots:
    // OK arms the drill; F1 and clicks while armed change nothing.
    void okArmsAndF1WhileArmedDoesNothing() {
        Harness h;
        QVERIFY(h.start());
        QTest::mouseClick(h.w(el::OKButton1), Qt::LeftButton, {}, QPoint(3, 3));  // near a corner
        QVERIFY(!h.w(el::OKButton1)->isEnabled());
        QVERIFY(!h.engine().Running);
        QCOMPARE(h.w(el::Panel6)->pos(), QPoint(442, 314));
        QVERIFY(h.shown(el::Panel6));
        QVERIFY(!h.shown(el::ModeSelect));
        QCOMPARE(h.text(el::Label3), QStringLiteral("開始するときは\r\n\r\nスペース・キー"));
        QCOMPARE(h.engine().QuestionCount, -1);

        const QString label3 = h.text(el::Label3);
        const QPoint label3At = h.w(el::Label3)->pos();
        h.engine().QuestionCount = 7;  // a marker that a second OK would reset
        h.key(Qt::Key_F1);
        QTest::mouseClick(h.w(el::OKButton1), Qt::LeftButton);
        QCOMPARE(h.engine().QuestionCount, 7);
        QCOMPARE(h.text(el::Label3), label3);
        QCOMPARE(h.w(el::Label3)->pos(), label3At);
        QVERIFY(!h.engine().Running);

        // and while running
        h.engine().QuestionCount = -1;
        h.key(' ');
        QVERIFY(h.engine().Running);
        const char target = h.target();
        h.key(Qt::Key_F1);
        QCOMPARE(h.target(), target);
        QCOMPARE(h.engine().QuestionCount, -1);
        QVERIFY(h.engine().Running);
    }

    // Home row, 10 correct and 2 wrong presses, ended by space.
    void practiceDrill() {
        Harness h;
        QVERIFY(h.start());
        QCOMPARE(h.form->screen().itemIndex(el::ModeSelect), mode::HomeRow);
        h.key(Qt::Key_F1);
        h.key(' ');
        QVERIFY(h.engine().Running);
        QCOMPARE(h.text(el::Label3), QStringLiteral("　練習時間は　\r\n\r\n　６０秒です　"));

        const QString pool = QStringLiteral("asdfghjkl;:]");
        QSet<char> asked;
        char previous = 0;
        for (int i = 0; i < 10; ++i) {
            const char t = h.target();
            QVERIFY2(pool.contains(QLatin1Char(t)), qPrintable(QString(QLatin1Char(t))));
            QVERIFY(t != previous);
            // the target is centred in the inner box
            const QWidget* l1 = h.w(el::Label1);
            QCOMPARE(l1->x(), (138 - l1->width()) / 2);
            QCOMPARE(l1->y(), (138 - l1->height()) / 2);
            if (i == 4) {
                h.key(kMiss);
                // the miss under the box, centred, with the mascot beside it
                QCOMPARE(h.text(el::Label2), QStringLiteral("9"));
                const QWidget* l2 = h.w(el::Label2);
                QCOMPARE(l2->pos(), QPoint((1024 - l2->width()) / 2, 314 + 140));
                QVERIFY(h.shown(el::fuwa));
                QCOMPARE(h.w(el::fuwa)->pos(), QPoint(l2->x() + l2->width() + 50, l2->y() + 70));
                h.typed(QStringLiteral("あ"));  // typed through an input method's keyboard
                QCOMPARE(h.text(el::Label2), QStringLiteral("あ"));
                QCOMPARE(h.target(), t);
            }
            h.clock.tick += 100 + 10 * static_cast<std::uint32_t>(i);
            h.key(t);
            QCOMPARE(h.text(el::Label2), QString());
            QVERIFY(!h.shown(el::fuwa));
            asked.insert(t);
            previous = t;
        }
        QCOMPARE(h.engine().QuestionCount, 11);
        QCOMPARE(h.engine().MissCount, 2);

        h.key(' ');
        QVERIFY(!h.engine().Running);
        QVERIFY(h.w(el::OKButton1)->isEnabled());
        QCOMPARE(h.text(el::Label5), QStringLiteral("正解率    83.33％"));
        QCOMPARE(h.w(el::Label5)->x(), (1024 - h.w(el::Label5)->width()) / 2);
        QCOMPARE(h.text(el::Label7), QStringLiteral("出題数　12"));
        QCOMPARE(h.text(el::Label8), QStringLiteral("正解数　10"));
        QCOMPARE(h.text(el::Label9), QStringLiteral("間違数　2"));
        for (Element e : {el::Label5, el::Panel8, el::PanelNigate, el::PanelTokui, el::Nigate, el::Tokui,
                          el::ModeSelect, el::KeySelect, el::SoundSelect, el::Label6})
            QVERIFY2(h.shown(e), e.name.data());
        for (Element e : {el::Panel6, el::Label3, el::fuwa, el::KP}) QVERIFY2(!h.shown(e), e.name.data());
        QCOMPARE(h.text(el::Label6), Prompt());
        // the slowest and fastest keys are keys of this drill
        QCOMPARE(h.text(el::Nigate).size(), 1);
        QVERIFY(asked.contains(h.text(el::Nigate)[0].toLatin1()));
        QVERIFY(asked.contains(h.text(el::Tokui)[0].toLatin1()));
        QVERIFY(h.form->screen().timer(el::Timer2).isOn());
        QCOMPARE(h.form->screen().position(el::ProgressBar1), 0);

        // colour cycling: the two key panels in complementary colours
        h.fire(el::Timer2);
        const Rgb nigate = h.form->screen().colour(el::PanelNigate);
        QCOMPARE(h.form->screen().colour(el::PanelTokui), nigate.complement());
    }

    // An exam of 25 correct presses and a space, ended by 60 clock ticks.
    void examDrill() {
        Harness h;
        QVERIFY(h.start());
        QTest::mouseClick(h.as<FuwaRadioGroup>(el::ModeSelect)->button(mode::Exam), Qt::LeftButton);
        QCOMPARE(h.form->screen().itemIndex(el::ModeSelect), mode::Exam);
        h.key(Qt::Key_F1);
        h.key(' ');
        QVERIFY(h.engine().Running);
        QCOMPARE(h.text(el::Label3), QStringLiteral("　検定時間は　\r\n\r\n　６０秒です　"));

        PassedOn passed;
        h.form->installEventFilter(&passed);
        for (int i = 0; i < 25; ++i) {
            h.clock.tick += 300;
            h.key(h.target());
            if (i == 10) {
                const int before = h.engine().QuestionCount;
                h.key(' ');  // the exam cannot be ended early
                QVERIFY(h.engine().Running);
                QCOMPARE(h.engine().QuestionCount, before);
            }
        }
        QCOMPARE(passed.presses, 1);  // only the space went on to the window
        h.form->removeEventFilter(&passed);

        h.fire(el::Timer1, 120);
        QCOMPARE(h.form->screen().position(el::ProgressBar1), 100);
        h.fire(el::Timer3, 59);
        QVERIFY(h.engine().Running);
        QCOMPARE(h.form->screen().position(el::ProgressBar2), 59);
        h.fire(el::Timer3);
        QVERIFY(!h.engine().Running);
        QVERIFY(!h.form->screen().timer(el::Timer3).isOn());
        QVERIFY(!h.form->screen().timer(el::Timer1).isOn());

        QVERIFY(h.shown(el::KP));
        QCOMPARE(h.w(el::KP)->pos(), QPoint(412, 309));
        QCOMPARE(h.text(el::kyu), QStringLiteral("七級"));
        QCOMPARE(h.text(el::mojisuu), QStringLiteral("１分間 25 文字"));
        for (Element e : {el::Label11, el::kyu, el::mojisuu}) {
            const QWidget* w = h.w(e);
            QCOMPARE(w->x(), (198 - w->width()) / 2);
        }
        for (Element e : {el::Panel8, el::PanelNigate, el::PanelTokui, el::Panel6})
            QVERIFY2(!h.shown(e), e.name.data());
        QCOMPARE(h.form->screen().position(el::ProgressBar2), 0);
        QVERIFY(h.form->screen().timer(el::Timer2).isOn());
        const Rgb nigate = h.form->screen().colour(el::PanelNigate);
        h.fire(el::Timer2);
        QVERIFY(h.form->screen().colour(el::KP) != colour::lime);
        QCOMPARE(h.form->screen().colour(el::PanelNigate), nigate);

        // F1 on the results arms a new drill and hides them
        h.key(Qt::Key_F1);
        QVERIFY(!h.shown(el::KP));
        QVERIFY(!h.w(el::OKButton1)->isEnabled());
    }

    // A minute typed as on a US keyboard: the results say so in one line that
    // nothing covers, and a new drill takes it away.
    void layoutNote() {
        Harness h;
        QVERIFY(h.start());
        fuwa::test::PlayOnUsKeyboard(h);
        QVERIFY(!h.engine().Running);
        QVERIFY(h.shown(el::LayoutNote));
        QCOMPARE(h.text(el::LayoutNote), ToQString(kSeemsEnglish));
        const QString covered = fuwa::test::Uncovered(*h.form, *h.w(el::LayoutNote));
        QVERIFY2(covered.isEmpty(), qPrintable(covered));
        QCOMPARE(h.form->screen().itemIndex(el::KeySelect), 0);
        h.key(Qt::Key_F1);
        QVERIFY(!h.shown(el::LayoutNote));
    }

    // Each character reaches the engine once, whichever widget has the focus
    // and however it is delivered; the focused group does not see it.
    void keyPreviewOnce() {
        Harness h;
        QVERIFY(h.start());
        auto* mode = h.as<FuwaRadioGroup>(el::ModeSelect);
        QRadioButton* focused = mode->button(kModeStart);
        QVERIFY(focused->hasFocus());
        h.key(' ');  // on the menu a space changes nothing, not even the group
        h.key('a');
        QCOMPARE(mode->itemIndex(), kModeStart);
        QVERIFY(!h.engine().Running);

        h.key(Qt::Key_F1);
        h.key(' ');
        const int before = h.engine().QuestionCount;
        h.key(kMiss);  // through the window
        QCOMPARE(h.engine().QuestionCount, before + 1);
        QTest::keyClick(h.w(el::Panel7), kMiss);  // straight to a widget
        QCOMPARE(h.engine().QuestionCount, before + 2);
        QTest::keyClick(h.form.get(), kMiss);
        QCOMPARE(h.engine().QuestionCount, before + 3);
        QCOMPARE(h.engine().MissCount, 3);
        // a press that is not a character is not judged
        h.key(Qt::Key_Left);
        h.key(Qt::Key_Shift);
        QCOMPARE(h.engine().QuestionCount, before + 3);
        // an upper-case letter is a miss like any other
        h.key('A');
        QCOMPARE(h.engine().MissCount, 4);
        QCOMPARE(h.text(el::Label2), QStringLiteral("A"));
    }
};

FUWA_TEST_MAIN(DrillTest)
#include "drill_test.moc"
