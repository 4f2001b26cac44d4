// The step-by-step drill in the window, with the real fonts (run at
// 1024 x 768, at 800 x 600 and at scale 2): the armed screen's note stands
// whole on the window, under the box and above the bars, wherever the path
// stands; the results' line for a key unlocked stands clear of the results
// and of the menu; and each guide's toggle for the path's keys stands whole,
// clear of the guide's other elements, its caption inside it.
#include <QTest>

#include <string>
#include <vector>

#include "path.h"
#include "path_rows.h"
#include "shell_test.h"

using namespace fuwa;
using fuwa::test::Harness;
using fuwa::test::InkOf;
using fuwa::test::Name;
using fuwa::test::PlaceOf;

using Rows = std::vector<path::KeyPresses>;
Q_DECLARE_METATYPE(Rows)

namespace {

QString Say(const char* what, const QRect& r) {
    return QString::fromUtf8(what) + QStringLiteral(" at ") + Name(r);
}

// A label shown whole on the window, its ink too, with nothing shown over it.
void StandsClear(Harness& h, Element e) {
    QWidget& form = *h.form;
    const QRect place = PlaceOf(*h.w(e), form);
    const QString covered = fuwa::test::Uncovered(form, *h.w(e));
    QVERIFY2(covered.isEmpty(), qPrintable(Say(e.name.data(), place) + u' ' + covered));
    const QRect ink = InkOf(*h.as<FuwaLabel>(e), form);
    QVERIFY2(form.rect().contains(ink), qPrintable(Say("its ink", ink)));
}

}  // namespace

class PathTest : public QObject {
    Q_OBJECT

private slots:
    // Nothing recorded; a third of the way, every key short of the target;
    // every key unlocked; every key unlocked and short of the target, the
    // longest the note gets.
    void armedNoteFits_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<QString>("begins");
        using fuwa::test::Climb, fuwa::test::Joined, fuwa::test::Presses;
        QTest::newRow("start") << Rows{} << QStringLiteral("はじめのキー：a i u e o n\r\n");
        QTest::newRow("part way") << Joined(Climb(12), Presses(20, path::Order().substr(0, 12), 100, 900))
                                  << QStringLiteral("使えるキー：a(");
        QTest::newRow("complete") << Climb(path::kKeyCount) << QStringLiteral("使えるキー：a i u e o n t");
        QTest::newRow("complete, all short")
            << Joined(Climb(path::kKeyCount), Presses(30, path::Order(), 100, 900))
            << QStringLiteral("使えるキー：a(");
    }
    void armedNoteFits() {
        QFETCH(Rows, rows);
        QFETCH(QString, begins);
        Harness h;
        QVERIFY(h.start());
        h.engine().setPathProgress(rows);
        h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Path);
        h.key(Qt::Key_F1);
        QVERIFY(h.shown(el::PathNote));
        // What the path says, broken over more lines where the screen needs.
        const path::Walk& walk = h.engine().path().walk();
        const QString text = h.text(el::PathNote);
        QVERIFY2(text.startsWith(begins), qPrintable(text));
        QCOMPARE(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
                 ToQString(path::Describe(walk.progress(), walk.target()))
                     .replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        StandsClear(h, el::PathNote);
        const QRect note = h.w(el::PathNote)->geometry();
        QVERIFY2(note.top() > h.w(el::Panel6)->geometry().bottom(), qPrintable(Say("the note", note)));
        // Broken at the keys, the note keeps the type it was designed in.
        QCOMPARE(h.w(el::PathNote)->font().pixelSize(), MainElement(el::PathNote).font.pixelHeight);
    }

    // A drill that unlocks t: its line on the results, beside the menu.
    void resultsLineStandsClear() {
        Harness h;
        QVERIFY(h.start());
        fuwa::test::UnlockT(h);
        QVERIFY(!h.engine().Running);
        QCOMPARE(h.text(el::PathNote), QStringLiteral("新しいキー：t"));
        for (Element shown : {el::Panel8, el::PanelNigate, el::PanelTokui, el::Label5, el::ModeSelect,
                              el::KeySelect, el::SoundSelect, el::Label6})
            QVERIFY2(h.shown(shown), shown.name.data());
        StandsClear(h, el::PathNote);
    }

    // The toggle beside each guide's shift button: whole on the window, clear
    // of every other element on the board, its caption inside it, and what a
    // click at its centre reaches.
    void guideToggleStandsClear_data() { fuwa::test::AddGuideRows(); }
    void guideToggleStandsClear() {
        QFETCH(const KeyGuide*, guide);
        Harness h;
        QVERIFY(h.start());
        fuwa::test::OpenGuide(h, *guide);
        QVERIFY(h.shown(guide->panel));
        QWidget& form = *h.form;
        QWidget* frame = h.w(guide->pathFrame);
        const QRect place = PlaceOf(*frame, form);
        QVERIFY2(form.rect().contains(place), qPrintable(Say("the toggle", place)));
        for (const QWidget* other :
             h.w(guide->keyboardPanel)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == frame || other->isHidden()) continue;
            QVERIFY2(!other->geometry().intersects(frame->geometry()),
                     qPrintable(other->objectName() + QStringLiteral(" over the toggle")));
        }
        auto* button = h.as<FuwaPanel>(guide->pathButton);
        const QFontMetrics fm(button->font());
        QVERIFY(fm.boundingRect(button->drawnCaption()).width() < button->width());
        QVERIFY(fm.height() < button->height());
        QCOMPARE(form.childAt(place.center()), button);
    }
};

FUWA_TEST_MAIN(PathTest)
#include "path_test.moc"
