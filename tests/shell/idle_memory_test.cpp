// Giving back font pages once text is drawn: Qt's real font mappings are
// found and emptied, and text drawn afterwards is the same, also in glyphs
// not drawn before.
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <fstream>
#include <string>

#include "fonts.h"
#include "idle_memory.h"
#include "shell_test.h"

namespace fuwa {
namespace {

// Resident kB of the process's mappings of font files.
long FontResidentKb() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool font = false;
    long kb = 0;
    while (std::getline(smaps, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
            font = line.size() > 4 &&
                   (line.ends_with(".ttf") || line.ends_with(".otf") || line.ends_with(".ttc"));
        } else if (font && line.rfind("Rss:", 0) == 0) {
            kb += std::stol(line.substr(4));
        }
    }
    return kb;
}

QImage Draw(const QString& text) {
    QImage image(600, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(MakeFont(kPMincho, 53, true, true));
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
}

class IdleMemoryTest : public QObject {
    Q_OBJECT
private slots:
    void fontPagesGoAndTextStaysTheSame() {
        const QImage before = Draw(QStringLiteral("ふわりん先生"));
        QVERIFY2(FontResidentKb() > 0, "the drawing should have read a font file");
        QVERIFY(ReleaseIdleMemory() > 0);
        QCOMPARE(FontResidentKb(), 0L);
        QCOMPARE(Draw(QStringLiteral("ふわりん先生")), before);
        // Glyphs never drawn before come from the file again.
        const QImage fresh = Draw(QStringLiteral("正解率 出題数"));
        QVERIFY(FontResidentKb() > 0);
        ReleaseIdleMemory();
        QCOMPARE(Draw(QStringLiteral("正解率 出題数")), fresh);
    }
};

}  // namespace
}  // namespace fuwa

FUWA_TEST_MAIN(fuwa::IdleMemoryTest)
#include "idle_memory_test.moc"
