#include "fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

#include "convert.h"
#include "error_box.h"

namespace fuwa {

namespace {

struct FaceMap {
    std::string_view face;
    const char* ipa;
    bool mincho;
    bool proportional;
};

constexpr FaceMap kFaces[] = {
    {kPGothic, "IPAPGothic", false, true},
    {kGothic, "IPAGothic", false, false},
    {kPMincho, "IPAPMincho", true, true},
    {kMincho, "IPAMincho", true, false},
};

bool LooksMincho(const QString& family) {
    return family.contains(QLatin1String("Mincho"), Qt::CaseInsensitive) ||
           family.contains(QString::fromUtf8("明朝")) ||
           family.contains(QLatin1String("Serif"), Qt::CaseInsensitive);
}

// The IPA font first; without it, the installed Japanese fonts of the same
// kind (Gothic or Mincho), those of the same pitch first, then the others.
QStringList Candidates(const FaceMap& f, const QStringList& japanese) {
    QStringList out{QString::fromLatin1(f.ipa)};
    QStringList sameKind, otherKind;
    for (const QString& family : japanese) {
        if (family == out.front()) continue;
        (LooksMincho(family) == f.mincho ? sameKind : otherKind).append(family);
    }
    std::stable_partition(sameKind.begin(), sameKind.end(), [&](const QString& family) {
        return QFontDatabase::isFixedPitch(family) != f.proportional;
    });
    return out + sameKind + otherKind;
}

}  // namespace

void InstallFontSubstitutions() {
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    for (const FaceMap& f : kFaces) {
        const QString face = ToQString(f.face);
        QFont::removeSubstitutions(face);
        QFont::insertSubstitutions(face, Candidates(f, japanese));
    }
}

QFont MakeFont(std::string_view face, int pixelHeight, bool bold, bool italic) {
    QFont font(ToQString(face));
    bool mincho = false;
    for (const FaceMap& f : kFaces)
        if (f.face == face) mincho = f.mincho;
    font.setStyleHint(mincho ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(pixelHeight > 0 ? pixelHeight : 12);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QString MissingJapaneseGlyphs() {
    // Kana, kanji and full-width forms from the title, the menu and the guide.
    static const QString kSample = QStringLiteral("ふわりん先生ＯＫ検定試験基礎練習戻る");
    QString missing;
    for (const FaceMap& f : kFaces) {
        const QFontMetrics fm(MakeFont(f.face, 20));
        for (const char32_t c : kSample.toStdU32String())
            if (!fm.inFontUcs4(c) && !missing.contains(QString::fromUcs4(&c, 1)))
                missing += QString::fromUcs4(&c, 1);
    }
    return missing;
}

QString NoJapaneseFontMessage() {
    return QStringLiteral(
        "日本語のフォントがないため、日本語の文字が表示されません。"
        "fonts-ipafont-gothic と fonts-ipafont-mincho をインストールしてください。 "
        "No Japanese font is installed, so Japanese text shows as empty boxes: "
        "install the Debian packages fonts-ipafont-gothic and fonts-ipafont-mincho "
        "(apt install fonts-ipafont-gothic fonts-ipafont-mincho).");
}

bool CheckJapaneseFont() {
    if (MissingJapaneseGlyphs().isEmpty()) return true;
    ReportError(NoJapaneseFontMessage());
    return false;
}

}  // namespace fuwa
