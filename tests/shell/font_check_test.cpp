// Start-up on a machine with the Japanese fonts says nothing about fonts; on
// one without them (FUWA_TEST_FONTS=none, under a Latin-only font set) it
// says so once, naming the packages, and goes on to the menu.
#include <QFontDatabase>
#include <QTest>

#include "fonts.h"
#include "program.h"
#include "shell_test.h"

using namespace fuwa;
using fuwa::test::CountingSound;
using fuwa::test::ErrorCatcher;
using fuwa::test::FakeClock;

class FontCheckTest : public QObject {
    Q_OBJECT

    static bool withoutJapanese() { return qEnvironmentVariable("FUWA_TEST_FONTS") == QLatin1String("none"); }

private slots:
    // The fixture is what it claims: the fonts are there, or none at all.
    void fixture() {
        QCOMPARE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty(), withoutJapanese());
        QCOMPARE(MissingJapaneseGlyphs().isEmpty(), !withoutJapanese());
    }

    void startUp() {
        ErrorCatcher errors;
        FakeClock clock{5000, 20240601};
        CountingSound sound;
        ProgramHooks hooks;
        hooks.startup.splashStepMs = 0;
        bool menuShown = false;
        hooks.onShown = [&](TFuwaForm1& form) {
            menuShown = form.isVisible() && form.screen().isVisible(el::Label3);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        };
        QCOMPARE(RunProgram(*qApp, clock, sound, {}, hooks), 0);
        QVERIFY(menuShown);
        if (!withoutJapanese()) {
            QCOMPARE(errors.texts, QStringList());
            return;
        }
        QCOMPARE(errors.texts.size(), 1);
        const QString& text = errors.texts.front();
        QCOMPARE(text, NoJapaneseFontMessage());
        // one line on standard error, readable without the fonts it is about
        QVERIFY(!text.contains(u'\n'));
        QVERIFY(text.contains(QLatin1String("fonts-ipafont-gothic")));
        QVERIFY(text.contains(QLatin1String("fonts-ipafont-mincho")));
        QVERIFY(text.contains(QLatin1String("No Japanese font")));
    }
};

FUWA_TEST_MAIN(FontCheckTest)
#include "font_check_test.moc"
