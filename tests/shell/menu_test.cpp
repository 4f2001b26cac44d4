// The menu's mode group on every screen the window is tested on (1024 x 768,
// the same at twice the pixels, a logical 960 x 540, 800 x 600): every mode
// shows whole inside it, the group stays clear of the other groups and of
// whatever results a drill leaves beside the menu, and the arrow keys reach
// every mode.
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <string>

#include "shell_test.h"

using namespace fuwa;
using fuwa::test::Harness;
using fuwa::test::PlaceOf;

namespace {

// Where a radio button draws its text, and how far the text reaches.
QRect TextPlace(const QRadioButton& b) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    const QRect contents = b.style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, &b);
    const QFontMetrics fm(b.font());
    return QRect(contents.left(), (b.height() - fm.height()) / 2, fm.horizontalAdvance(b.text()),
                 fm.height());
}

// A few keys of a key drill typed right, then space: the counters, the
// accuracy and the key panels.
void KeyDrill(Harness& h) {
    h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::HomeRow);
    h.key(Qt::Key_F1);
    h.key(' ');
    for (int i = 0; i < 8; ++i) {
        h.clock.tick += 300;
        h.key(h.target());
    }
    h.key('1');  // a miss, so the accuracy is not a round number
    h.key(' ');
}

// The exam's minute: its grade in the box in the middle.
void Exam(Harness& h) {
    h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Exam);
    h.key(Qt::Key_F1);
    h.key(' ');
    for (int second = 0; second < kDrillSeconds && h.engine().Running; ++second) {
        h.clock.tick += 1000;
        h.key(h.target());
        h.fire(el::Timer3);
    }
}

// A few words typed: the speed under the key panels.
void Words(Harness& h) {
    h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Words);
    h.key(Qt::Key_F1);
    h.key(' ');
    for (int i = 0; i < 5; ++i) {
        const std::string rest(h.engine().prompts().guide().rest);
        for (char c : rest) {
            h.clock.tick += 150;
            h.engine().FormKeyPress(static_cast<unsigned char>(c));
        }
    }
    h.key(' ');
}

using Drill = void (*)(Harness&);

}  // namespace

Q_DECLARE_METATYPE(Drill)
Q_DECLARE_METATYPE(QList<fuwa::Element>)
Q_DECLARE_METATYPE(fuwa::Element)

class MenuTest : public QObject {
    Q_OBJECT

    // The mode group whole on the window, each mode's button inside it below
    // its caption and showing its whole text, and nothing else shown over it.
    static void modesWhole(Harness& h) {
        QWidget& form = *h.form;
        auto* group = h.as<FuwaRadioGroup>(el::ModeSelect);
        QVERIFY(group->isVisible());
        const QRect place = PlaceOf(*group, form);
        QVERIFY2(form.rect().contains(place), "the mode group is not whole on the window");
        const int caption = QFontMetrics(group->font()).height();
        QCOMPARE(group->count(), kModeCount);
        for (int i = 0; i < kModeCount; ++i) {
            const QRadioButton* b = group->button(i);
            const QString name = ToQString(kModes[std::size_t(i)].name);
            QCOMPARE(b->text(), name);
            QVERIFY2(b->isVisible(), qPrintable(name));
            const QRect item = b->geometry();
            QVERIFY2(group->rect().contains(item), qPrintable(name));
            QVERIFY2(item.top() >= caption, qPrintable(name));
            const QRect text = TextPlace(*b);
            QVERIFY2(b->rect().contains(text),
                     qPrintable(QStringLiteral("%1: its text %2 x %3 at %4 in %5 x %6")
                                    .arg(name)
                                    .arg(text.width())
                                    .arg(text.height())
                                    .arg(text.left())
                                    .arg(item.width())
                                    .arg(item.height())));
            if (i > 0) QVERIFY(item.top() > group->button(i - 1)->geometry().bottom());
            // what the window shows there is this item
            for (QPoint p : {text.topLeft(), text.bottomRight(), text.center()})
                QCOMPARE(form.childAt(b->mapTo(&form, p)), b);
        }
        for (Element other : {el::KeySelect, el::SoundSelect})
            QVERIFY2(!place.intersects(h.w(other)->geometry()), other.name.data());
        const QString covered = fuwa::test::Uncovered(form, *group);
        QVERIFY2(covered.isEmpty(), qPrintable(covered));
    }

private slots:
    void screen() {
        const QSize s = QGuiApplication::primaryScreen()->geometry().size();
        qInfo("%d x %d at %g", s.width(), s.height(), QGuiApplication::primaryScreen()->devicePixelRatio());
        Harness h;
        QVERIFY(h.start());
        QCOMPARE(h.form->size(), s);
    }

    void startUp() {
        Harness h;
        QVERIFY(h.start());
        modesWhole(h);
    }

    // Down from the first mode visits every mode once in order and comes
    // back round; each gets the focus and the check, and is told.
    void arrowsReachEveryMode() {
        Harness h;
        QVERIFY(h.start());
        auto* group = h.as<FuwaRadioGroup>(el::ModeSelect);
        group->button(0)->click();
        group->button(0)->setFocus(Qt::TabFocusReason);
        QList<int> chosen;
        connect(h.form.get(), &TFuwaForm1::modeChosen, this, [&chosen](int m) { chosen << m; });
        QList<int> all;
        for (int m = 1; m <= kModeCount; ++m) {
            h.key(Qt::Key_Down);
            const int want = m % kModeCount;
            all << want;
            QCOMPARE(group->itemIndex(), want);
            QCOMPARE(QApplication::focusWidget(), group->button(want));
            QCOMPARE(h.engine().choice().mode, want);
        }
        QCOMPARE(chosen, all);
        h.key(Qt::Key_Up);
        QCOMPARE(group->itemIndex(), kModeCount - 1);
    }

    // Back on the menu after each kind of drill, the results beside it: the
    // mode group is as whole as at start-up, nothing of the results over it.
    void clearOfTheResults_data() {
        QTest::addColumn<Drill>("drill");
        QTest::addColumn<QList<Element>>("shown");
        QTest::newRow("key drill") << Drill(KeyDrill)
                                   << QList<Element>{el::Label5, el::Panel8, el::PanelNigate, el::PanelTokui};
        QTest::newRow("on the other keyboard")
            << Drill(fuwa::test::PlayOnUsKeyboard)
            << QList<Element>{el::Label5, el::Panel8, el::PanelNigate, el::PanelTokui, el::LayoutNote};
        QTest::newRow("exam") << Drill(Exam) << QList<Element>{el::KP};
        QTest::newRow("words") << Drill(Words)
                               << QList<Element>{el::Label5, el::Panel8, el::PanelNigate, el::PanelTokui,
                                                 el::Speed};
    }
    void clearOfTheResults() {
        QFETCH(Drill, drill);
        QFETCH(QList<Element>, shown);
        Harness h;
        QVERIFY(h.start());
        drill(h);
        QVERIFY(!h.engine().Running);
        const QRect group = h.w(el::ModeSelect)->geometry();
        for (Element e : shown) {
            QVERIFY2(h.shown(e), e.name.data());
            const QRect r = h.w(e)->geometry();
            QVERIFY2(h.form->rect().contains(r), e.name.data());
            QVERIFY2(!group.intersects(r), e.name.data());
        }
        modesWhole(h);
    }
};

FUWA_TEST_MAIN(MenuTest)
#include "menu_test.moc"
