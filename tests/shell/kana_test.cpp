// The romaji drill in the window, with the real fonts (run at 1024 x 768, at
// 800 x 600 and at scale 2): every kana unit fits its box, which widens about
// its centre for two kana while nothing else moves; the romaji typed, the
// rest after a miss and the wrong key stand whole below it.
#include <QScreen>
#include <QTest>

#include "romaji.h"
#include "shell_test.h"

using namespace fuwa;
using fuwa::test::Harness;
using fuwa::test::PlaceOf;

namespace {

void Type(Harness& h, std::string_view keys) {
    for (char c : keys) h.key(c);
}

}  // namespace

class KanaTest : public QObject {
    Q_OBJECT

private slots:
    void everyUnitFitsItsBox() {
        Harness h;
        QVERIFY(h.start());
        h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Kana);
        h.key(Qt::Key_F1);
        QVERIFY(h.shown(el::WeakNote));
        QCOMPARE(h.text(el::WeakNote), ToQString(kWeakUnitsNote));
        const QRect designed = h.w(el::Panel6)->geometry();
        const QRect bars = h.w(el::ProgressBar1)->geometry().united(h.w(el::ProgressBar2)->geometry());
        h.key(' ');
        QVERIFY(h.engine().Running);
        const QRect prompt = h.w(el::Label3)->geometry();

        std::vector<bool> seen(romaji::kUnitCount, false);
        bool widened = false;
        for (int i = 0; i < 4000 && std::count(seen.begin(), seen.end(), false) > 0; ++i) {
            const std::size_t unit = h.engine().kana().drill().current();
            seen[unit] = true;
            const QString kana = h.text(el::Label1);
            QCOMPARE(kana, ToQString(romaji::Units()[unit].kana));
            const QRect box = h.w(el::Panel6)->geometry();
            const QRect inner = PlaceOf(*h.w(el::Panel7), *h.form);
            const QRect label = PlaceOf(*h.w(el::Label1), *h.form);
            // Whole across the box (its line is taller than the box, as a key's is).
            QVERIFY2(label.left() >= inner.left() && label.right() <= inner.right(), qPrintable(kana));
            QVERIFY(qAbs(label.center().y() - inner.center().y()) <= 1);
            QVERIFY(qAbs(box.center().x() - designed.center().x()) <= 1);
            QCOMPARE(box.top(), designed.top());
            QCOMPARE(box.height(), designed.height());
            QVERIFY(h.form->rect().contains(box));
            if (kana.size() == 1) QCOMPARE(box, designed);
            widened = widened || box.width() > designed.width();
            QCOMPARE(h.w(el::Label3)->geometry(), prompt);
            h.fire(el::Timer1);
            Type(h, romaji::Spellings(unit)[0]);
        }
        QVERIFY(std::count(seen.begin(), seen.end(), false) == 0);
        QVERIFY(widened);
        QVERIFY(!bars.intersects(h.w(el::Panel6)->geometry()));
    }

    // After a miss on a two-kana unit: the romaji line under the box, the
    // wrong key under that, each whole on the window and clear of the box.
    void aMissShowsWhatIsLeft() {
        Harness h;
        QVERIFY(h.start());
        h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Kana);
        h.key(Qt::Key_F1);
        h.key(' ');
        while (h.text(el::Label1).size() < 2)
            Type(h, romaji::Spellings(h.engine().kana().drill().current())[0]);
        const std::string_view spelling = romaji::Spellings(h.engine().kana().drill().current())[0];
        h.key(spelling[0]);
        h.key('@');
        QVERIFY(h.shown(el::Romaji));
        QVERIFY(h.shown(el::RomajiRest));
        QVERIFY(h.shown(el::Label2));
        QCOMPARE(h.text(el::Romaji), ToQString(spelling.substr(0, 1)));
        QCOMPARE(h.text(el::RomajiRest), ToQString(spelling.substr(1)));
        const QRect box = h.w(el::Panel6)->geometry();
        for (Element e : {el::Romaji, el::RomajiRest, el::Label2}) {
            const QRect r = h.w(e)->geometry();
            QVERIFY2(h.form->rect().contains(r), e.name.data());
            QVERIFY2(r.top() > box.bottom(), e.name.data());
        }
        QVERIFY(h.w(el::Label2)->geometry().top() > h.w(el::Romaji)->geometry().bottom());
        QVERIFY(!h.w(el::Romaji)->geometry().intersects(h.w(el::RomajiRest)->geometry()));
        QCOMPARE(h.w(el::RomajiRest)->geometry().left(), h.w(el::Romaji)->geometry().right() + 1);
        Type(h, spelling.substr(1));
        QVERIFY(!h.shown(el::RomajiRest));
        QVERIFY(!h.shown(el::fuwa));
    }
};

FUWA_TEST_MAIN(KanaTest)
#include "kana_test.moc"
