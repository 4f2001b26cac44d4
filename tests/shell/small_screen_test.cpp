// The main window on screens smaller than 1024 x 768 (run at a logical
// 960 x 540 and at 800 x 600): the prompts never hide the radio items, and
// the keyboard guides never hide their heading.
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "keyboard_guide.h"
#include "keycaps.h"
#include "shell_test.h"

using namespace fuwa;
using fuwa::test::Harness;
using fuwa::test::OpenGuide;
using fuwa::test::PlaceOf;

namespace {

// What the window shows there: the window drawn with all it holds, in the
// order it stacks them.
QImage Shown(QWidget& form, QRect r) { return form.grab(r).toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT

    // Every radio item is the widget found at its centre, nothing drawn by a
    // label lies anywhere over the groups, and the prompt's aqua shows nowhere
    // inside them.
    static void itemsUncovered(Harness& h, Element prompt) {
        QVERIFY(h.shown(prompt));
        QWidget& form = *h.form;
        const QRect promptPlace = PlaceOf(*h.w(prompt), form);
        bool overlapSeen = false;
        for (Element e : {el::ModeSelect, el::KeySelect, el::SoundSelect}) {
            const auto* group = h.as<FuwaRadioGroup>(e);
            QVERIFY(group->isVisible());
            const QRect place = PlaceOf(*group, form);
            overlapSeen = overlapSeen || place.intersects(promptPlace);
            for (int i = 0; i < group->count(); ++i) {
                QRadioButton* item = group->button(i);
                const QPoint centre = item->mapTo(&form, item->rect().center());
                QWidget* at = form.childAt(centre);
                QVERIFY2(at == item || at == group,
                         qPrintable(QStringLiteral("%1 item %2: %3 at its centre")
                                        .arg(group->objectName())
                                        .arg(i)
                                        .arg(at ? at->objectName() + u' ' + at->metaObject()->className()
                                                : QStringLiteral("nothing"))));
            }
            for (int y = place.top(); y <= place.bottom(); y += 4)
                for (int x = place.left(); x <= place.right(); x += 4)
                    QVERIFY2(!qobject_cast<FuwaLabel*>(form.childAt(x, y)),
                             qPrintable(QStringLiteral("a label over %1 at %2,%3")
                                            .arg(group->objectName())
                                            .arg(x)
                                            .arg(y)));
            const QImage shown = Shown(form, place);
            const QRgb aqua = ToQColor(colour::aqua).rgb();
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    QVERIFY2(
                        shown.pixel(x, y) != aqua,
                        qPrintable(QStringLiteral("the prompt shows through %1").arg(group->objectName())));
        }
        // Otherwise this screen tests nothing the 1024 x 768 one does not.
        QVERIFY2(overlapSeen, "the prompt does not reach any group on this screen");
    }

private slots:
    void screenIsSmall() {
        const QSize s = QGuiApplication::primaryScreen()->geometry().size();
        QVERIFY2(s.width() < 1024 && s.height() < 768,
                 qPrintable(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height())));
        Harness h;
        QVERIFY(h.start());
        QCOMPARE(h.form->geometry(), QRect(QPoint(0, 0), s));
    }

    void promptLeavesItemsUncovered() {
        Harness h;
        QVERIFY(h.start());
        itemsUncovered(h, el::Label3);
    }

    void guide_data() { fuwa::test::AddGuideRows(); }
    // The heading shows whole, the keyboard stands below it, and the return
    // button brings back a menu whose prompt again leaves the items alone.
    void guide() {
        QFETCH(const KeyGuide*, guide);
        Harness h;
        QVERIFY(h.start());
        OpenGuide(h, *guide);
        QVERIFY(h.shown(guide->panel));
        QWidget& form = *h.form;
        QWidget* heading = h.w(el::Label12);
        QVERIFY(heading->isVisible());
        const QRect place = heading->geometry();
        QVERIFY(form.rect().contains(place));
        const QRect keyboard = h.w(guide->panel)->geometry();
        QVERIFY2(!keyboard.intersects(place), "the keyboard covers the heading");
        QCOMPARE(keyboard.top(), place.bottom() + 1);
        QVERIFY(keyboard.bottom() < form.height());
        for (QPoint p :
             {place.topLeft(), place.topRight(), place.bottomLeft(), place.bottomRight(), place.center()})
            QCOMPARE(form.childAt(p), heading);
        // what the window shows there is the heading as it draws itself
        const QImage alone = heading->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(Shown(form, place), alone);

        QTest::mouseClick(h.w(guide->returnButton), Qt::LeftButton);
        QVERIFY(!h.shown(guide->panel));
        itemsUncovered(h, el::Label6);
    }

    // The keyboard check's line fits between the results and the bars.
    void layoutNote() {
        Harness h;
        QVERIFY(h.start());
        fuwa::test::PlayOnUsKeyboard(h);
        QVERIFY(!h.engine().Running);
        QCOMPARE(h.text(el::LayoutNote), ToQString(kSeemsEnglish));
        const QString covered = fuwa::test::Uncovered(*h.form, *h.w(el::LayoutNote));
        QVERIFY2(covered.isEmpty(), qPrintable(covered));
    }
};

FUWA_TEST_MAIN(SmallScreenTest)
#include "small_screen_test.moc"
