#include "reading.h"

#include <algorithm>

namespace fuwa::reading {

namespace {

using romaji::kSoundCount;

const std::size_t kN = romaji::SoundOf("ん");
const std::size_t kTsu = romaji::SoundOf("っ");

// The character `s` begins with and its length, or a length of 0 where it
// begins with none in UTF-8. Kana and marks take three bytes, so two- and
// four-byte characters are not read: they make no sound either way.
struct Char {
    char32_t c = 0;
    std::size_t size = 0;
};

Char Decode(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    if (s.empty()) return {};
    if (b(0) < 0x80) return {b(0), 1};
    if (s.size() < 3 || (b(0) & 0xF0) != 0xE0 || (b(1) & 0xC0) != 0x80 || (b(2) & 0xC0) != 0x80) return {};
    const char32_t c = char32_t(b(0) & 0x0F) << 12 | char32_t(b(1) & 0x3F) << 6 | char32_t(b(2) & 0x3F);
    return c < 0x800 ? Char{} : Char{c, 3};
}

// A character as the sounds are named: katakana as hiragana, ! and ? as the
// full-width marks; 0 for one no name can hold, as every character of a name
// takes three bytes.
char32_t Normal(char32_t c) {
    if (c >= U'ァ' && c <= U'ヶ') return c - (U'ァ' - U'ぁ');
    if (c == U'!') return U'！';
    if (c == U'?') return U'？';
    return c >= 0x800 && c <= 0xFFFF ? c : 0;
}

void Encode(char32_t c, char* out) {
    out[0] = static_cast<char>(0xE0 | c >> 12);
    out[1] = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
}

// The sound a name in hiragana or katakana stands for, or kSoundCount.
std::size_t SoundNamed(std::string_view kana) {
    std::array<char, 9> name{};
    std::size_t size = 0;
    while (!kana.empty()) {
        const Char ch = Decode(kana);
        const char32_t c = ch.size == 0 ? 0 : Normal(ch.c);
        if (c == 0 || size == name.size()) return kSoundCount;
        Encode(c, name.data() + size);
        size += 3;
        kana.remove_prefix(ch.size);
    }
    return romaji::SoundOf({name.data(), size});
}

// Hands `out` each sound of a reading with where its kana are (first byte,
// bytes, characters), the longest sound first at each place, so that a kana
// goes with the small one after it, and small っ with the sound it doubles.
template <class Out>
Check Parse(std::string_view reading, Out&& out) {
    std::array<char, kMaxChars * 3> names{};
    std::array<std::size_t, kMaxChars + 1> at{};
    std::size_t count = 0, pos = 0;
    while (pos < reading.size()) {
        if (count == kMaxChars) return {Fault::TooLong, pos};
        const Char ch = Decode(reading.substr(pos));
        const char32_t c = ch.size == 0 ? 0 : Normal(ch.c);
        if (c == 0) return {Fault::Unknown, pos};
        Encode(c, names.data() + 3 * count);
        at[count++] = pos;
        pos += ch.size;
    }
    at[count] = pos;
    if (count == 0) return {Fault::Empty, 0};
    for (std::size_t i = 0; i < count;) {
        std::size_t chars = std::min<std::size_t>(3, count - i);
        std::size_t sound = kSoundCount;
        for (; chars > 0; --chars) {
            sound = romaji::SoundOf({names.data() + 3 * i, 3 * chars});
            if (sound != kSoundCount) break;
        }
        if (sound == kSoundCount) return {Fault::Unknown, at[i]};
        out(sound, at[i], at[i + chars] - at[i], chars);
        i += chars;
    }
    return {Fault::None, reading.size()};
}

bool IsSpelling(std::size_t sound, std::string_view s) {
    const auto all = romaji::SoundSpellings(sound);
    return std::find(all.begin(), all.end(), s) != all.end();
}

// The sound after the small っ that begins `sound`, or kSoundCount where it
// begins with none or is only that.
std::size_t AfterTsu(std::size_t sound) {
    const std::string_view kana = romaji::Sounds()[sound].kana, tsu = romaji::Sounds()[kTsu].kana;
    return kana.starts_with(tsu) && kana.size() > tsu.size() ? romaji::SoundOf(kana.substr(tsu.size()))
                                                             : kSoundCount;
}

// A key after a single n leaves it ん when it can begin no other kana with
// the n: any consonant but n and y.
bool LeavesSingleN(char key) {
    return key >= 'a' && key <= 'z' && std::string_view("aiueony").find(key) == std::string_view::npos;
}

}  // namespace

Check Typeable(std::string_view reading) {
    return Parse(reading, [](std::size_t, std::size_t, std::size_t, std::size_t) {});
}

std::string_view Choices::chosen(std::size_t sound) const {
    if (sound >= kSoundCount || chosen_[sound] == 0) return {};
    return romaji::SoundSpellings(sound)[chosen_[sound] - 1];
}

bool Choices::choose(std::size_t sound, std::string_view spelling) {
    if (sound >= kSoundCount) return false;
    if (spelling.empty() || (sound == kN && spelling == "n")) {
        chosen_[sound] = 0;
        return true;
    }
    const auto all = romaji::SoundSpellings(sound);
    const auto found = std::find(all.begin(), all.end(), spelling);
    if (found == all.end()) return false;
    // ん's and っ's usual spellings are none of their own listed ones.
    const bool usual = found == all.begin() && sound != kN && sound != kTsu;
    static_assert(romaji::kMostSpellings < 0xFF);
    chosen_[sound] = usual ? 0 : static_cast<std::uint8_t>(found - all.begin() + 1);
    return true;
}

// The spelling of `sound`, small っ before `after`, made of the chosen
// spellings of the two: the consonant doubled unless a spelling of っ's own
// is chosen or the one after begins with none.
std::string_view Choices::joined(std::size_t sound, std::size_t after) const {
    const auto all = romaji::SoundSpellings(sound);
    std::string_view next = chosen(after);
    if (next.empty()) next = romaji::SoundSpellings(after)[0];
    std::string_view tsu = chosen(kTsu);
    if (tsu.empty()) {
        for (std::string_view s : all)
            if (s.size() == next.size() + 1 && s.substr(1) == next) return s;
        tsu = romaji::SoundSpellings(kTsu)[0];
    }
    for (std::string_view s : all)
        if (s.size() == tsu.size() + next.size() && s.starts_with(tsu) && s.ends_with(next)) return s;
    return all[0];
}

std::string_view Choices::of(std::string_view kana) const { return chosen(SoundNamed(kana)); }

bool Choices::set(std::string_view kana, std::string_view spelling) {
    return choose(SoundNamed(kana), spelling);
}

bool Choices::empty() const {
    return std::all_of(chosen_.begin(), chosen_.end(), [](std::uint8_t c) { return c == 0; });
}

std::string Choices::text() const {
    std::string text;
    for (std::size_t sound = 0; sound < kSoundCount; ++sound) {
        const std::string_view spelling = chosen(sound);
        if (spelling.empty()) continue;
        if (!text.empty()) text += ' ';
        text.append(romaji::Sounds()[sound].kana).append("=").append(spelling);
    }
    return text;
}

Choices Choices::Parse(std::string_view text) {
    Choices choices;
    constexpr std::string_view kSpace = " \t\r\n";
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(kSpace);
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        const std::string_view item = text.substr(0, text.find_first_of(kSpace));
        text.remove_prefix(item.size());
        const std::size_t equals = item.find('=');
        if (equals != std::string_view::npos) choices.set(item.substr(0, equals), item.substr(equals + 1));
    }
    return choices;
}

Typing::Typing(std::string_view reading, const Choices& choices) : choices_(choices) { reset(reading); }

bool Typing::reset(std::string_view reading) {
    count_ = at_ = typedSize_ = stepStart_ = restSize_ = answered_ = chars_ = 0;
    std::size_t count = 0;
    const Check check =
        Parse(reading, [&](std::size_t sound, std::size_t at, std::size_t size, std::size_t chars) {
            steps_[count++] = {static_cast<std::uint16_t>(sound), static_cast<std::uint16_t>(AfterTsu(sound)),
                               static_cast<std::uint16_t>(at),    static_cast<std::uint8_t>(size),
                               static_cast<std::uint8_t>(chars),  {}};
        });
    if (!check.typeable()) return false;
    std::copy(reading.begin(), reading.end(), reading_.begin());
    count_ = count;
    for (std::size_t i = 0; i < count_; ++i) chars_ += steps_[i].chars;
    refresh();
    return true;
}

void Typing::setChoices(const Choices& choices) {
    choices_ = choices;
    refresh();
}

Current Typing::current() const {
    if (done()) return {};
    const Step& step = steps_[at_];
    return {{reading_.data() + step.at, step.size},
            step.sound,
            step.sound < romaji::kUnitCount ? std::optional<std::size_t>(step.sound) : std::nullopt};
}

Verdict Typing::press(char key) {
    if (done()) return Verdict::Miss;
    const Step& step = steps_[at_];
    const std::string_view typed = stepTyped();
    const romaji::Verdict verdict = romaji::JudgeSound(step.sound, typed, key);
    if (verdict != romaji::Verdict::Miss) {
        typed_[typedSize_++] = key;
        if (verdict == romaji::Verdict::Complete) return finish();
        writeRest();
        return Verdict::Continues;
    }
    // A single n is ん once the next key can make no other kana of it, and
    // so is answered by that key, which begins the next unit.
    if (step.sound != kN || typed != "n" || !LeavesSingleN(key) || at_ + 1 == count_ ||
        romaji::JudgeSound(steps_[at_ + 1].sound, {}, key) == romaji::Verdict::Miss)
        return Verdict::Miss;
    finish();
    return press(key) == Verdict::Done ? Verdict::Done : Verdict::UnitDone;
}

Verdict Typing::finish() {
    const Step& step = steps_[at_];
    learn(step, stepTyped());
    answered_ += step.chars;
    ++at_;
    stepStart_ = typedSize_;
    refresh();
    return done() ? Verdict::Done : Verdict::UnitDone;
}

// A spelling other than the guide's becomes the one shown for the sound; for
// small っ joined to a sound, for っ and for that sound apart, and for the two
// together only where that does not show it.
void Typing::learn(const Step& step, std::string_view spelling) {
    if (spelling == step.shown) return;
    if (step.after == kSoundCount) {
        choices_.choose(step.sound, spelling);
        return;
    }
    std::string_view tsu, next = spelling.substr(1);
    for (std::string_view own : romaji::SoundSpellings(kTsu))
        if (spelling.starts_with(own) && IsSpelling(step.after, spelling.substr(own.size()))) {
            tsu = own;
            next = spelling.substr(own.size());
            break;
        }
    choices_.choose(kTsu, tsu);
    choices_.choose(step.after, next);
    choices_.choose(step.sound, {});
    if (choices_.joined(step.sound, step.after) != spelling) choices_.choose(step.sound, spelling);
}

// Whether the guide shows ん before `step` as a single n: where the spelling
// shown after it begins with a key that leaves it ん.
bool Typing::singleNShown(std::size_t step) const {
    return step + 1 < count_ && LeavesSingleN(steps_[step + 1].shown[0]);
}

std::string_view Typing::shownFor(std::size_t i) const {
    const Step& step = steps_[i];
    if (const std::string_view chosen = choices_.chosen(step.sound); !chosen.empty()) return chosen;
    if (step.sound == kN) return singleNShown(i) ? "n" : romaji::SoundSpellings(kN)[0];
    if (step.after == kSoundCount) return romaji::SoundSpellings(step.sound)[0];
    return choices_.joined(step.sound, step.after);
}

// The rest of the spelling shown for the unit being typed, or else of the
// first that goes on from what was typed.
std::string_view Typing::currentRest() const {
    const Step& step = steps_[at_];
    const std::string_view typed = stepTyped();
    if (step.shown.starts_with(typed)) return step.shown.substr(typed.size());
    for (std::string_view s : romaji::SoundSpellings(step.sound))
        if (s.starts_with(typed)) return s.substr(typed.size());
    return {};
}

// Each unit left shows its spelling by the choices as they are now: from the
// last, as ん's depends on the one after it.
void Typing::refresh() {
    for (std::size_t i = count_; i > at_; --i) steps_[i - 1].shown = shownFor(i - 1);
    writeRest();
}

void Typing::writeRest() {
    restSize_ = 0;
    if (done()) return;
    const auto add = [&](std::string_view s) {
        std::copy(s.begin(), s.end(), rest_.begin() + static_cast<std::ptrdiff_t>(restSize_));
        restSize_ += s.size();
    };
    add(currentRest());
    for (std::size_t i = at_ + 1; i < count_; ++i) add(steps_[i].shown);
}

}  // namespace fuwa::reading
