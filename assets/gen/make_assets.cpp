// Writes our three sound files into the folder given as the only argument:
// key.wav (a short soft click), miss.wav (a short falling "uh-oh") and
// play.mid (a cheerful tune of about a minute). Everything is computed here,
// so the repository carries no binary sound file and the output is the same
// on every build.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <numbers>
#include <string_view>
#include <vector>

#include "audio_files.h"

namespace {

using fuwa::assets::MidiTrack;

constexpr int kRate = 44100;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Stereo with both sides equal: the mixer runs at 44100 Hz stereo, so the
// effects load without a conversion.
std::vector<std::int16_t> toStereo(const std::vector<double>& mono) {
    std::vector<std::int16_t> out;
    out.reserve(mono.size() * 2);
    for (const double v : mono) {
        const double clipped = std::fmax(-1.0, std::fmin(1.0, v));
        const auto s = static_cast<std::int16_t>(std::lround(clipped * 32767.0));
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

// Fixed noise so every build writes the same bytes.
class Noise {
public:
    double next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t state_ = 20240611u;
};

// About 30 ms: a muffled noise tap over two quickly dying tones, no sharp edge.
std::vector<double> keyClick() {
    const int frames = kRate * 30 / 1000;
    std::vector<double> out(static_cast<std::size_t>(frames));
    Noise noise;
    double lowpassed = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        lowpassed += 0.25 * (noise.next() - lowpassed);
        const double tap = lowpassed * std::exp(-t / 0.0025);
        const double tone = 0.6 * std::sin(kTwoPi * 1900.0 * t) * std::exp(-t / 0.004) +
                            0.4 * std::sin(kTwoPi * 620.0 * t) * std::exp(-t / 0.007);
        const double attack = std::fmin(1.0, t / 0.0004);
        const double tail = std::fmin(1.0, static_cast<double>(frames - 1 - i) / (kRate * 0.003));
        out[static_cast<std::size_t>(i)] = 0.32 * attack * tail * (0.9 * tap + tone);
    }
    return out;
}

// Two soft square-ish notes falling a major third, about 250 ms in all.
std::vector<double> missSound() {
    struct Part {
        double startMs, lengthMs, hz;
    };
    const Part parts[] = {{0.0, 85.0, 440.0}, {100.0, 150.0, 349.23}};
    const int frames = kRate * 255 / 1000;
    std::vector<double> out(static_cast<std::size_t>(frames), 0.0);
    for (const Part& p : parts) {
        const int first = static_cast<int>(p.startMs * kRate / 1000.0);
        const int count = static_cast<int>(p.lengthMs * kRate / 1000.0);
        for (int i = 0; i < count && first + i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double w = kTwoPi * p.hz * t;
            const double wave = std::sin(w) + 0.3 * std::sin(3 * w) + 0.12 * std::sin(5 * w);
            const double attack = std::fmin(1.0, t / 0.004);
            const double release = std::fmin(1.0, static_cast<double>(count - 1 - i) / (kRate * 0.02));
            const double decay = std::exp(-t / 0.25);
            out[static_cast<std::size_t>(first + i)] += 0.3 * attack * release * decay * wave;
        }
    }
    return out;
}

// ---- the tune ----------------------------------------------------------------

constexpr std::uint32_t kBeat = 480;
constexpr std::uint32_t kEighth = kBeat / 2;
constexpr std::uint32_t kBar = 4 * kBeat;

enum Channel { kMelody = 0, kChords = 1, kBass = 2, kBells = 3, kDrums = 9 };

// "C5" is middle C's octave above (72); "R" is a rest.
int pitch(std::string_view name) {
    if (name == "R") return -1;
    static constexpr int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int p = steps[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#') {
        ++p;
        ++i;
    }
    return p + 12 * (name[i] - '0' + 1);
}

struct Step {
    std::string_view note;
    int eighths;
};

struct Chord {
    int bass;  // root in the bass octave
    int tones[3];
};

constexpr Chord C{48, {60, 64, 67}};
constexpr Chord Am{45, {57, 60, 64}};
constexpr Chord F{41, {57, 60, 65}};
constexpr Chord G{43, {55, 59, 62}};
constexpr Chord Em{40, {52, 59, 64}};

// A bar holds one chord, or two of two beats each.
struct Bar {
    std::vector<Step> melody;
    std::vector<Chord> chords;
};

const std::vector<Bar> kTheme = {
    {{{"E5", 2}, {"G5", 1}, {"E5", 1}, {"C5", 2}, {"G4", 2}}, {C}},
    {{{"A4", 1}, {"C5", 1}, {"E5", 2}, {"D5", 1}, {"C5", 1}, {"A4", 2}}, {Am}},
    {{{"C5", 2}, {"A4", 1}, {"C5", 1}, {"F5", 2}, {"E5", 1}, {"D5", 1}}, {F}},
    {{{"D5", 3}, {"B4", 1}, {"G4", 4}}, {G}},
    {{{"E5", 2}, {"G5", 1}, {"E5", 1}, {"C6", 2}, {"G5", 2}}, {C}},
    {{{"A5", 1}, {"G5", 1}, {"E5", 2}, {"C5", 2}, {"E5", 2}}, {Am}},
    {{{"F5", 1}, {"E5", 1}, {"D5", 1}, {"C5", 1}, {"B4", 2}, {"D5", 2}}, {F, G}},
    {{{"C5", 6}, {"R", 2}}, {C}},
};

const std::vector<Bar> kBridge = {
    {{{"A5", 2}, {"A5", 1}, {"G5", 1}, {"F5", 2}, {"C5", 2}}, {F}},
    {{{"D5", 1}, {"E5", 1}, {"F5", 1}, {"G5", 1}, {"G5", 4}}, {G}},
    {{{"G5", 2}, {"E5", 1}, {"G5", 1}, {"B5", 2}, {"G5", 2}}, {Em}},
    {{{"A5", 3}, {"G5", 1}, {"E5", 4}}, {Am}},
    {{{"F5", 2}, {"A5", 1}, {"F5", 1}, {"C5", 2}, {"F5", 2}}, {F}},
    {{{"D5", 2}, {"G5", 1}, {"A5", 1}, {"B5", 2}, {"G5", 2}}, {G}},
    {{{"C6", 2}, {"B5", 1}, {"A5", 1}, {"E5", 2}, {"A5", 2}}, {Am}},
    {{{"G5", 2}, {"F5", 1}, {"E5", 1}, {"D5", 4}}, {G}},
};

const std::vector<Bar> kCoda = {
    {{{"A5", 2}, {"G5", 2}, {"F5", 2}, {"A5", 2}}, {F}},
    {{{"G5", 2}, {"F5", 2}, {"E5", 2}, {"D5", 2}}, {G}},
    {{{"C5", 2}, {"E5", 2}, {"G5", 2}, {"C6", 2}}, {C}},
};

const std::vector<Bar> kIntro = {{{{"R", 8}}, {C}}, {{{"R", 8}}, {G}}};

struct Section {
    const std::vector<Bar>* bars;
    bool bells;  // the glockenspiel doubles the tune an octave up
};

void writeMelody(MidiTrack& melody, MidiTrack& bells, std::uint32_t start, const Bar& bar, bool withBells) {
    std::uint32_t t = start;
    for (const Step& s : bar.melody) {
        const auto length = static_cast<std::uint32_t>(s.eighths) * kEighth;
        const int p = pitch(s.note);
        if (p >= 0) {
            melody.note(t, length - 30, kMelody, p, 100);
            if (withBells) bells.note(t, length - 30, kBells, p + 12, 62);
        }
        t += length;
    }
}

void writeHarmony(MidiTrack& chords, MidiTrack& bass, std::uint32_t start, const Bar& bar) {
    const auto span = kBar / static_cast<std::uint32_t>(bar.chords.size());
    for (std::size_t c = 0; c < bar.chords.size(); ++c) {
        const Chord& ch = bar.chords[c];
        const std::uint32_t from = start + static_cast<std::uint32_t>(c) * span;
        // Bass: root, fifth, octave, fifth in quarters (root, fifth for a half bar).
        const int line[] = {ch.bass, ch.bass + 7, ch.bass + 12, ch.bass + 7};
        for (std::uint32_t b = 0; b * kBeat < span; ++b) {
            bass.note(from + b * kBeat, kBeat - 60, kBass, line[b], b == 0 ? 96 : 84);
        }
        // Off-beat stabs give the bounce.
        for (std::uint32_t e = kEighth; e < span; e += kBeat) {
            for (const int tone : ch.tones) chords.note(from + e, kEighth - 50, kChords, tone, 58);
        }
    }
}

void writeDrums(MidiTrack& drums, std::uint32_t start, bool crash, bool fill, bool sparse) {
    constexpr int kick = 36, snare = 38, hat = 42, crashCymbal = 49;
    if (crash) drums.note(start, kBeat, kDrums, crashCymbal, 88);
    for (std::uint32_t e = 0; e < 8; ++e) {
        const std::uint32_t t = start + e * kEighth;
        drums.note(t, kEighth / 2, kDrums, hat, e % 2 == 0 ? 66 : 48);
        if (e == 0 || e == 4) drums.note(t, kEighth / 2, kDrums, kick, 96);
        if (sparse) continue;
        if (e == 2 || e == 6) drums.note(t, kEighth / 2, kDrums, snare, 80);
        if (fill && e == 7) drums.note(t, kEighth / 2, kDrums, snare, 70);
    }
}

fuwa::assets::Bytes tune() {
    MidiTrack conductor, melody, chords, bass, bells, drums;
    conductor.name("Fuwarin Sensei no Asa");
    conductor.tempo(0, 120.0);
    conductor.timeSignature(0, 4, 4);

    struct Voice {
        MidiTrack* track;
        Channel channel;
        int program;  // General MIDI, counted from 0
        int volume;
    };
    const Voice voices[] = {{&melody, kMelody, 73, 110},  // flute
                            {&chords, kChords, 0, 78},    // piano
                            {&bass, kBass, 33, 100},      // finger bass
                            {&bells, kBells, 9, 84},      // glockenspiel
                            {&drums, kDrums, 0, 92}};
    for (const Voice& v : voices) {
        if (v.channel != kDrums) v.track->program(0, v.channel, v.program);
        v.track->control(0, v.channel, 7, v.volume);
        v.track->control(0, v.channel, 91, 40);  // a little room
    }

    const Section sections[] = {
        {&kIntro, false}, {&kTheme, false}, {&kBridge, false}, {&kTheme, true}, {&kCoda, true}};
    std::uint32_t t = 0;
    bool first = true;
    for (const Section& s : sections) {
        for (std::size_t i = 0; i < s.bars->size(); ++i) {
            const Bar& bar = (*s.bars)[i];
            writeMelody(melody, bells, t, bar, s.bells);
            writeHarmony(chords, bass, t, bar);
            const bool lastOfSection = i + 1 == s.bars->size() && s.bars != &kCoda;
            writeDrums(drums, t, i == 0 && !first, lastOfSection, first && i == 0);
            t += kBar;
        }
        first = false;
    }

    // Closing bar: one held chord over the tonic with a cymbal, then time to ring out.
    melody.note(t, kBar, kMelody, pitch("C6"), 96);
    bells.note(t, kBeat, kBells, pitch("C7"), 62);
    for (const int tone : C.tones) chords.note(t, kBar, kChords, tone, 62);
    bass.note(t, kBar, kBass, C.bass, 96);
    drums.note(t, kBeat, kDrums, 49, 90);
    drums.note(t, kEighth, kDrums, 36, 96);
    t += kBar + kBeat;
    for (MidiTrack* track : {&conductor, &melody, &chords, &bass, &bells, &drums}) track->endAt(t);

    return fuwa::assets::midiFile({conductor, melody, chords, bass, bells, drums}, kBeat);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        fuwa::assets::writeFile(dir / "key.wav", fuwa::assets::waveFile(toStereo(keyClick()), 2, kRate));
        fuwa::assets::writeFile(dir / "miss.wav", fuwa::assets::waveFile(toStereo(missSound()), 2, kRate));
        fuwa::assets::writeFile(dir / "play.mid", tune());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
