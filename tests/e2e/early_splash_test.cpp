// The splash's picture kept for the next start: the file, and on a real X
// server (this test runs under its own Xvfb) the window that shows it before
// Qt is up and goes once the real splash is painted.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <fstream>
#include <functional>

#include "command_line.h"
#include "early_splash.h"

using namespace fuwa;
namespace fs = std::filesystem;

namespace {

constexpr int kLeft = 316, kTop = 272, kWidth = 392, kHeight = 223;

// Stripes and a gradient, so that a shifted or mirrored picture shows.
SplashPicture Pattern(std::uint32_t seed) {
    SplashPicture p{kLeft, kTop, kWidth, kHeight, 1024, 768, {}};
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p.pixels.push_back(
                ((static_cast<std::uint32_t>(x) * 0x010203u + static_cast<std::uint32_t>(y) * 0x030201u) ^
                 seed) &
                0xffffffu);
    return p;
}

// What the screen shows where the picture stands.
SplashPicture OnScreen(const SplashPicture& at) {
    const QImage img = QGuiApplication::primaryScreen()
                           ->grabWindow(0, at.left, at.top, at.width, at.height)
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    SplashPicture p{at.left, at.top, img.width(), img.height(), at.screenWidth, at.screenHeight, {}};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) p.pixels.push_back(img.pixel(x, y) & 0xffffffu);
    return p;
}

// A stand-in for the real splash: a frameless window painted with a picture.
class Painted : public QWidget {
public:
    explicit Painted(const SplashPicture& p)
        : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
          image_(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height, QImage::Format_RGB32) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(p.left, p.top, p.width, p.height);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

private:
    QImage image_;
};

}  // namespace

class EarlySplashTest : public QObject {
    Q_OBJECT
private slots:
    // Written and read back as it was; anything else in the file is not shown.
    void pictureFile() {
        QTemporaryDir dir;
        const fs::path file = SplashPictureFile(dir.path().toStdString());
        QVERIFY(SplashPictureFile({}).empty());
        QVERIFY(!ReadSplashPicture(file));
        const SplashPicture p = Pattern(0);
        QVERIFY(WriteSplashPicture(file, p));
        QVERIFY(ReadSplashPicture(file) == p);
        QVERIFY(!WriteSplashPicture(file, SplashPicture{0, 0, 2, 2, 10, 10, {1, 2, 3}}));

        const struct {
            const char* name;
            std::function<void(std::fstream&)> spoil;
        } spoilt[] = {
            {"another version", [](std::fstream& f) { f.seekp(8), f.put('9'); }},
            {"a width of zero", [](std::fstream& f) { f.seekp(32 + 8), f.write("\0\0\0\0", 4); }},
            {"a huge picture on a huge screen, the file too short for it",
             [](std::fstream& f) {
                 f.seekp(32 + 8), f.write("\0\x20\0\0\0\x20\0\0\0\x20\0\0\0\x20\0\0", 16);
             }},
            {"off its screen", [](std::fstream& f) { f.seekp(32), f.write("\xff\x03\0\0", 4); }},
            {"trailing bytes", [](std::fstream& f) { f.seekp(0, std::ios::end), f.put('x'); }},
            {"garbage", [](std::fstream& f) { f.seekp(0), f.write("garbage!", 8); }},
        };
        for (const auto& s : spoilt) {
            QVERIFY(WriteSplashPicture(file, p));
            std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
            s.spoil(f);
            f.close();
            QVERIFY2(!ReadSplashPicture(file), s.name);
        }
        fs::resize_file(file, fs::file_size(file) / 2);
        QVERIFY2(!ReadSplashPicture(file), "cut short");
    }

    // The kept picture is on the screen at once, where it was; once the real
    // splash is painted the picture goes and the real one's is kept instead.
    void shownThenHandedOver() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
        QTemporaryDir dir;
        const fs::path cache = dir.path().toStdString();
        const SplashPicture kept = Pattern(0), real = Pattern(0x00a05f);
        QVERIFY(WriteSplashPicture(SplashPictureFile(cache), kept));

        EarlySplash early(cache, QtX11Display(CommandLine{}));
        QVERIFY(early.shownAt());
        QVERIFY(OnScreen(kept) == kept);

        Painted splash(real);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        splash.repaint();
        HandOver(early, splash);
        QVERIFY(ReadSplashPicture(SplashPictureFile(cache)) == real);
        splash.hide();
        // gone with the real splash: what lies beneath shows again
        QTRY_VERIFY_WITH_TIMEOUT(OnScreen(kept) != kept && OnScreen(kept) != real, 10000);
    }

    // A picture for another screen, none at all, Qt on another platform, or no
    // cache folder: nothing is shown and the real splash is kept for the next
    // start where it can be.
    void nothingShown() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X server");
        QTemporaryDir dir;
        const fs::path cache = dir.path().toStdString();
        const SplashPicture real = Pattern(0x3c3c3c);
        Painted splash(real);
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));

        SplashPicture otherScreen = Pattern(0);
        otherScreen.screenWidth = 800;
        const std::optional<std::string> x11 = QtX11Display(CommandLine{});
        QVERIFY(x11);
        const struct {
            const char* name;
            std::function<void()> prepare;
            std::optional<std::string> display;
            bool kept;
        } cases[] = {
            {"no picture yet", [] {}, x11, true},
            {"another screen", [&] { WriteSplashPicture(SplashPictureFile(cache), otherScreen); }, x11, true},
            {"Qt on another platform", [&] { WriteSplashPicture(SplashPictureFile(cache), Pattern(0)); },
             std::nullopt, true},
            {"a cache folder that cannot be written",
             [&] {
                 fs::remove_all(cache);
                 std::ofstream(cache) << "a file where the folder should be";
             },
             x11, false},
        };
        for (const auto& c : cases) {
            c.prepare();
            EarlySplash early(cache, c.display);
            QVERIFY2(!early.shownAt(), c.name);
            HandOver(early, splash);
            QCOMPARE(ReadSplashPicture(SplashPictureFile(cache)) == real, c.kept);
        }
        EarlySplash none({}, x11);
        QVERIFY(!none.shownAt());
        HandOver(none, splash);
    }
};

QTEST_MAIN(EarlySplashTest)
#include "early_splash_test.moc"
