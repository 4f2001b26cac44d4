// The structural check of MIDI files that stands between a broken tune and
// the synthesizer, which would play such a file as silence.
#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <iterator>
#include <random>

#include "audio_files.h"
#include "midi_check.h"
#include "sound_fixture.h"

namespace fuwa::test {
namespace {

using assets::Bytes;

// Numbers are stored high byte first: division 480 is 0x01e0 and becomes 0x01, 0xe0. Format and
// track count fill only the low byte of their two-byte fields, so they must stay within 0 to 255.
Bytes header(int format, int tracks, int division) {
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            static_cast<std::uint8_t>(format),
            0,
            static_cast<std::uint8_t>(tracks),
            static_cast<std::uint8_t>(division >> 8),
            static_cast<std::uint8_t>(division)};
}

// Writes only the low two bytes of the four-byte length, so events must be shorter than 65536
// bytes. The length always matches the data: kNote with kEnd is 7 + 4 = 11. No end marker is added
// here; that is left to with(), so NoEndMarker can omit it.
Bytes track(const Bytes& events) {
    Bytes out{'M',
              'T',
              'r',
              'k',
              0,
              0,
              static_cast<std::uint8_t>(events.size() >> 8),
              static_cast<std::uint8_t>(events.size())};
    out.insert(out.end(), events.begin(), events.end());
    return out;
}

// The header's track count is not checked against the chunks given, which lets TrackMissing
// announce two tracks and supply one.
Bytes file(const Bytes& head, std::initializer_list<Bytes> chunks) {
    Bytes out = head;
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

const Bytes kEnd{0x00, 0xff, 0x2f, 0x00};
// Takes events by value, so shared constants such as kNote stay unchanged. Passing kNote as the
// tail after kEnd puts events behind the end marker.
Bytes with(Bytes events, const Bytes& tail = kEnd) {
    events.insert(events.end(), tail.begin(), tail.end());
    return events;
}
// A note on and, by running status, off again.
const Bytes kNote{0x00, 0x90, 60, 100, 0x60, 60, 0};

// A file that cannot be opened gives an empty result, not an error.
Bytes builtTune() {
    std::ifstream in(builtAssetDir() / "play.mid", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name also becomes the test's suffix, so it must be unique and hold only letters and digits.
// PrintTo keeps failure output to that name instead of a dump of the bytes.
struct MidiCase {
    const char* name;
    Bytes bytes;
    const char* expected;  // part of the problem; "" for a good file
    friend void PrintTo(const MidiCase& c, std::ostream* os) { *os << c.name; }
};

class MidiCheck : public ::testing::TestWithParam<MidiCase> {};

TEST_P(MidiCheck, Judges) {
    const std::string problem = MidiProblem(GetParam().bytes);
    // An empty expectation needs its own branch: find("") succeeds in any string, so a good file
    // that was rejected would still pass.
    if (*GetParam().expected == '\0') {
        EXPECT_EQ(problem, "");
    } else {
        EXPECT_NE(problem.find(GetParam().expected), std::string::npos) << "got: " << problem;
    }
}

// In the SMPTE cases the division's high byte is a negative frame rate: 0xe7 is -25, a valid rate,
// while 0xf0 is -16, which is not. DeltaTooLong has the continuation bit set in all four bytes a
// delta time may occupy.
INSTANTIATE_TEST_SUITE_P(
    Midi, MidiCheck,
    ::testing::Values(
        MidiCase{"Minimal", file(header(0, 1, 96), {track(with(kNote))}), ""},
        // The two releases' clang-format lay this case out differently.
        // clang-format off
        MidiCase{"SysexAndMeta",
                 file(header(1, 2, 480),
                      {track(with({0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20})),
                       track(with({0x00, 0xf0, 0x03, 0x7e, 0x7f, 0xf7, 0x00, 0xc0, 0x05}))}),
                 ""},
        // clang-format on
        MidiCase{"UnknownChunkSkipped",
                 file(header(0, 1, 96), {Bytes{'X', 'x', 'x', 'x', 0, 0, 0, 2, 1, 2}, track(with(kNote))}),
                 ""},
        MidiCase{"SmpteDivision", file(header(0, 1, 0xe728), {track(with(kNote))}), ""},
        MidiCase{"Empty", {}, "MIDI ファイルではありません"},
        MidiCase{"WaveFile", assets::waveFile({0, 0, 0, 0}, 2, 44100), "MIDI ファイルではありません"},
        MidiCase{"FormatThree", file(header(3, 1, 96), {track(with(kNote))}), "ヘッダーが不正"},
        MidiCase{"NoTracks", file(header(1, 0, 96), {}), "ヘッダーが不正"},
        MidiCase{"FormatZeroTwoTracks", file(header(0, 2, 96), {track(kEnd), track(kEnd)}), "ヘッダーが不正"},
        MidiCase{"ZeroDivision", file(header(0, 1, 0), {track(with(kNote))}), "ヘッダーが不正"},
        MidiCase{"BadSmpteRate", file(header(0, 1, 0xf028), {track(with(kNote))}), "ヘッダーが不正"},
        MidiCase{"TrackMissing", file(header(1, 2, 96), {track(with(kNote))}),
                 "トラック 2 が途中で切れています"},
        MidiCase{"NoEndMarker", file(header(0, 1, 96), {track(kNote)}), "終わりの印がありません"},
        MidiCase{"EventsAfterEnd", file(header(0, 1, 96), {track(with(kEnd, kNote))}), "データが不正"},
        MidiCase{"DataWithoutStatus", file(header(0, 1, 96), {track(with({0x00, 60, 100}))}), "データが不正"},
        MidiCase{"StatusInData", file(header(0, 1, 96), {track(with({0x00, 0x90, 0x90, 100}))}),
                 "データが不正"},
        MidiCase{"SystemMessage", file(header(0, 1, 96), {track(with({0x00, 0xf8}))}), "データが不正"},
        MidiCase{"MetaLengthPastTrack", file(header(0, 1, 96), {track({0x00, 0xff, 0x01, 0x40, 'a'})}),
                 "途中で切れています"},
        MidiCase{"DeltaTooLong", file(header(0, 1, 96), {track({0x80, 0x80, 0x80, 0x80, 0x00})}),
                 "途中で切れています"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiCheckTune, OurTuneIsWellFormedAndEveryCutIsCaught) {
    const Bytes tune = builtTune();
    // Without this, a missing tune would leave the loop below with no cuts to try.
    ASSERT_GT(tune.size(), 1000u);
    EXPECT_EQ(MidiProblem(tune), "");
    // Stops one byte short of the full size, since the whole tune must pass.
    for (std::size_t size = 0; size < tune.size(); ++size) {
        const std::span<const std::uint8_t> cut(tune.data(), size);
        ASSERT_NE(MidiProblem(cut), "") << "cut to " << size << " bytes passed";
    }
}

// Damaged files need not all be caught (a changed note is still a note), but
// none may read outside the file.
TEST(MidiCheckTune, DamagedFilesNeverReadPastTheEnd) {
    const Bytes tune = builtTune();
    // The fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng(42);
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged = tune;
        // One to eight writes; positions may repeat and a new value may equal the old one.
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) damaged[rng() % damaged.size()] = static_cast<std::uint8_t>(rng());
        damaged.resize(damaged.size() - rng() % 64);
        // Shrinking a vector keeps its old allocation, so a read just past the end of damaged
        // could still land in owned memory and go unnoticed.
        Bytes exact(damaged.begin(), damaged.end());  // a buffer of exactly this size, for the sanitizer
        (void)MidiProblem(exact);
    }
}

}  // namespace
}  // namespace fuwa::test
