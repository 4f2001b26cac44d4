// The screen of the word and sentence drills: a prompt of any length fits the
// box, the reading fits under it and the guide's line under that, on any
// screen the program runs on.
#include <algorithm>
#include <cstring>

#include "practice.h"
#include "results.h"

namespace fuwa {

namespace {

// Heights of type and room, in pixels: the type a prompt starts from, the
// least it shrinks to, and below which it goes on two lines instead; what is
// kept free at the screen's sides.
constexpr int kPromptPx = 64, kLeastPx = 16, kTwoLinesBelowPx = 32, kScreenMargin = 16;

bool IsCharStart(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The byte at which a text breaks best into two lines: after a mark nearest
// its middle, else at the character nearest the middle.
std::size_t BreakAt(std::string_view text) {
    std::size_t chars = 0;
    for (char c : text) chars += IsCharStart(c);
    std::size_t best = 0, bestScore = SIZE_MAX, at = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsCharStart(text[i])) continue;
        const std::size_t distance = at > chars / 2 ? at - chars / 2 : chars / 2 - at;
        // A break just after 、。！？ counts as a quarter of the text nearer.
        const bool afterMark = i >= 3 && (text.substr(i - 3, 3) == "、" || text.substr(i - 3, 3) == "。" ||
                                          text.substr(i - 3, 3) == "！" || text.substr(i - 3, 3) == "？");
        const std::size_t score = afterMark && distance * 4 <= chars ? 0 : distance + 1;
        if (at > 0 && score < bestScore) best = i, bestScore = score;
        ++at;
    }
    return best;
}

void PutTwoLines(TwoLines& out, std::string_view text) {
    const std::size_t cut = BreakAt(text);
    const std::size_t n = std::min(text.size(), out.bytes.size() - 2);
    if (cut == 0 || cut >= n) {
        std::memcpy(out.bytes.data(), text.data(), n);
        out.size = n;
        return;
    }
    std::memcpy(out.bytes.data(), text.data(), cut);
    std::memcpy(out.bytes.data() + cut, "\r\n", 2);
    std::memcpy(out.bytes.data() + cut + 2, text.data() + cut, n - cut);
    out.size = n + 2;
}

// Sets `text` in `label` in the largest type up to `px` that fits the room,
// on two lines (kept in `lines`) where one would need less than
// kTwoLinesBelowPx.
void FitText(Screen& s, Element label, std::string_view text, int px, int roomWidth, int roomHeight,
             TwoLines& lines) {
    s.setText(label, text);
    s.setTextHeight(label, px);
    int fit = FittingPx(px, kLeastPx, s.width(label), s.height(label), roomWidth, roomHeight);
    if (fit < kTwoLinesBelowPx) {
        PutTwoLines(lines, text);
        s.setText(label, lines.view());
        fit = FittingPx(px, kLeastPx, s.width(label), s.height(label), roomWidth, roomHeight);
    }
    if (fit != px) s.setTextHeight(label, fit);
}

}  // namespace

int FittingPx(int px, int least, int width, int height, int roomWidth, int roomHeight) {
    int fit = px;
    if (width > roomWidth && width > 0) fit = std::min(fit, px * roomWidth / width);
    if (height > roomHeight && height > 0) fit = std::min(fit, px * roomHeight / height);
    return std::max(fit, least);
}

Guide GuideWindow(const Guide& guide, std::size_t chars) {
    if (chars == 0 || guide.typed.size() + guide.rest.size() <= chars) return guide;
    // A quarter of the line for what was typed, the rest for what is to come.
    const std::size_t typed = std::min(guide.typed.size(), chars / 4);
    return {guide.shown, guide.typed.substr(guide.typed.size() - typed), guide.rest.substr(0, chars - typed)};
}

void PracticeEngine::fitPrompt(std::string_view writing, std::string_view reading) {
    Screen& s = screen_;
    prompted_ = true;
    const int frame = MainElement(el::Panel6).width - MainElement(el::Panel7).width;
    const int boxRoom = s.screenWidth() - 2 * kScreenMargin - frame - 2 * kSpacing.boxMargin;
    const int boxHeight = MainElement(el::Panel7).height - 2 * kSpacing.boxMargin;
    FitText(s, el::Label1, writing, kPromptPx, boxRoom, boxHeight, promptText_);
    const Font readingFont = MainElement(el::Reading).font;
    FitText(s, el::Reading, reading, readingFont.pixelHeight, s.screenWidth() - 2 * kScreenMargin,
            3 * readingFont.pixelHeight, readingText_);

    // The guide's line in the type that holds the whole reading's romaji, or
    // at the least a window of it that moves on as the learner types.
    const Guide guide = questions_->guide();
    const int room = s.screenWidth() - 2 * kScreenMargin;
    const int designPx = MainElement(el::RomajiRest).font.pixelHeight;
    s.setText(el::RomajiRest, guide.rest);
    for (Element e : {el::Romaji, el::RomajiRest}) s.setTextHeight(e, designPx);
    const int width = std::max(1, s.width(el::RomajiRest));
    const int px = std::clamp(designPx * room / width, kLeastPx, designPx);
    if (px != designPx)
        for (Element e : {el::Romaji, el::RomajiRest}) s.setTextHeight(e, px);
    const int widthAtPx = std::max(1, s.width(el::RomajiRest));
    guideChars_ = widthAtPx <= room ? 0 : guide.rest.size() * std::size_t(room) / std::size_t(widthAtPx);
}

void PracticeEngine::showReading() {
    Screen& s = screen_;
    s.setLeft(el::Reading, Centred(s.screenWidth(), s.width(el::Reading)));
    s.setTop(el::Reading, s.top(el::Panel6) + s.height(el::Panel6) + kSpacing.guideLine);
    s.show(el::Reading);
}

// A wrong key under the guide's line kept above the progress bars, the
// mascot beside it.
void PracticeEngine::fitWrongKey() {
    Screen& s = screen_;
    const int room = std::min(s.top(el::ProgressBar1), s.top(el::ProgressBar2)) - s.top(el::Label2);
    const int height = s.height(el::Label2);
    if (height <= room || height <= 0) return;
    const int designPx = MainElement(el::Label2).font.pixelHeight;
    s.setTextHeight(el::Label2, std::max(kLeastPx, designPx * room / height));
    s.setLeft(el::Label2, Centred(s.width(el::FuwaForm1), s.width(el::Label2)));
    s.setLeft(el::fuwa, s.left(el::Label2) + s.width(el::Label2) + 50);
    prompted_ = true;
}

// Back to the design's type once a prompt changed it, for the drills after.
void PracticeEngine::restoreTextHeights() {
    if (prompted_) {
        for (Element e : {el::Label1, el::Reading, el::Romaji, el::RomajiRest, el::Label2})
            screen_.setTextHeight(e, MainElement(e).font.pixelHeight);
        guideChars_ = 0;
        prompted_ = false;
    }
}

// Under the key panels, where the keyboard check's line goes in the drills
// of keys: the minute's characters and keys, and the learner's best.
void PracticeEngine::showSpeed(const Speed& speed) {
    Screen& s = screen_;
    std::int32_t& best = best_[std::size_t(mode_)];
    best = std::max(best, speed.charsPerMinute);
    Text line;
    line << "１分間に " << std::int64_t{speed.charsPerMinute} << " 文字・"
         << std::int64_t{speed.keysPerMinute} << " キー　自己ベスト " << std::int64_t{best} << " 文字";
    s.setText(el::Speed, line.view());
    s.setLeft(el::Speed, Centred(s.screenWidth(), s.width(el::Speed)));
    s.setTop(el::Speed, UnderKeyPanels(s, el::Speed));
    s.show(el::Speed);
}

}  // namespace fuwa
