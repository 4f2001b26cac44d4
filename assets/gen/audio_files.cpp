/*
 * Builds WAVE and Standard MIDI files as byte vectors in memory and can put such a vector on disk.
 * The put helpers append to the end of a vector, little-endian for RIFF fields and big-endian for
 * MIDI ones. A MidiTrack only gathers encoded events with their absolute ticks, in whatever order
 * they are added. Sorting and delta times wait until chunk(), and midiFile() joins the chunks
 * behind one header.
 */
#include "audio_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace fuwa::assets {
namespace {

void put16le(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put32le(Bytes& out, std::uint32_t v) {
    put16le(out, v & 0xffff);
    put16le(out, v >> 16);
}

void put16be(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
}

void put32be(Bytes& out, std::uint32_t v) {
    put16be(out, v >> 16);
    put16be(out, v & 0xffff);
}

void putTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Collects groups of seven bits from the low end, then emits them in reverse, so every byte but
// the last has its high bit set. 240 leaves 0x70 and then 0x81 in buf and is written as 81 70.
// Five bytes are enough for 32 bits.
void putVarLen(Bytes& out, std::uint32_t v) {
    std::uint8_t buf[5];
    int n = 0;
    buf[n++] = static_cast<std::uint8_t>(v & 0x7f);
    while ((v >>= 7) != 0) buf[n++] = static_cast<std::uint8_t>(0x80 | (v & 0x7f));
    while (n > 0) out.push_back(buf[--n]);
}

std::uint8_t byte(int v) { return static_cast<std::uint8_t>(v & 0xff); }

}  // namespace

Bytes waveFile(const std::vector<std::int16_t>& samples, int channels, int rate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    Bytes out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data header, 36 in all, plus the samples.
    put32le(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32le(out, 16);
    put16le(out, 1);  // PCM
    put16le(out, static_cast<std::uint32_t>(channels));
    put32le(out, static_cast<std::uint32_t>(rate));
    put32le(out, static_cast<std::uint32_t>(rate * channels * 2));
    put16le(out, static_cast<std::uint32_t>(channels * 2));
    put16le(out, 16);
    putTag(out, "data");
    put32le(out, dataBytes);
    for (const std::int16_t s : samples) put16le(out, static_cast<std::uint16_t>(s));
    return out;
}

void MidiTrack::add(std::uint32_t tick, int order, Bytes data) {
    events_.push_back({tick, order, std::move(data)});
}

void MidiTrack::name(const std::string& text) {
    Bytes d{0xff, 0x03};
    putVarLen(d, static_cast<std::uint32_t>(text.size()));
    d.insert(d.end(), text.begin(), text.end());
    add(0, 0, std::move(d));
}

void MidiTrack::tempo(std::uint32_t tick, double beatsPerMinute) {
    // Adding 0.5 rounds to the nearest microsecond. 120 beats per minute give 500000, or 0x07A120,
    // stored as the three bytes 07 A1 20.
    const auto usPerBeat = static_cast<std::uint32_t>(60'000'000.0 / beatsPerMinute + 0.5);
    add(tick, 0, {0xff, 0x51, 0x03, byte(usPerBeat >> 16), byte(usPerBeat >> 8), byte(usPerBeat)});
}

void MidiTrack::timeSignature(std::uint32_t tick, int numerator, int denominator) {
    // The event stores the denominator as an exponent of two: 4 becomes 2, 8 becomes 3.
    int power = 0;
    while ((1 << power) < denominator) ++power;
    add(tick, 0, {0xff, 0x58, 0x04, byte(numerator), byte(power), 24, 8});
}

void MidiTrack::program(std::uint32_t tick, int channel, int program) {
    add(tick, 0, {byte(0xc0 | channel), byte(program & 0x7f)});
}

void MidiTrack::control(std::uint32_t tick, int channel, int controller, int value) {
    add(tick, 0, {byte(0xb0 | channel), byte(controller & 0x7f), byte(value & 0x7f)});
}

void MidiTrack::note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity) {
    add(tick, 2, {byte(0x90 | channel), byte(key & 0x7f), byte(velocity & 0x7f)});
    add(tick + length, 1, {byte(0x80 | channel), byte(key & 0x7f), 0});
}

std::uint32_t MidiTrack::lastTick() const {
    std::uint32_t last = 0;
    for (const Event& e : events_) last = std::max(last, e.tick);
    return last;
}

Bytes MidiTrack::chunk() const {
    // Sorts a copy, so the track stays unchanged and can take more events afterwards. The sort
    // must be stable: events with the same tick and order keep the sequence in which they were
    // added.
    std::vector<Event> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    Bytes body;
    std::uint32_t now = 0;
    for (const Event& e : sorted) {
        putVarLen(body, e.tick - now);
        now = e.tick;
        body.insert(body.end(), e.data.begin(), e.data.end());
    }
    // An end_ before the last event, such as the default 0, must not win here, or the unsigned
    // subtraction would wrap to a huge delta.
    putVarLen(body, std::max(end_, now) - now);
    body.insert(body.end(), {0xff, 0x2f, 0x00});

    Bytes out;
    putTag(out, "MTrk");
    // The length includes the end-of-track event but not the eight bytes of tag and length.
    put32be(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes midiFile(const std::vector<MidiTrack>& tracks, int ticksPerBeat) {
    Bytes out;
    putTag(out, "MThd");
    put32be(out, 6);
    put16be(out, tracks.size() > 1 ? 1 : 0);
    put16be(out, static_cast<std::uint32_t>(tracks.size()));
    put16be(out, static_cast<std::uint32_t>(ticksPerBeat));
    for (const MidiTrack& t : tracks) {
        const Bytes c = t.chunk();
        out.insert(out.end(), c.begin(), c.end());
    }
    return out;
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the single test below catches a failed open, write or flush.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace fuwa::assets
