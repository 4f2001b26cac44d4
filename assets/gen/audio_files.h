// Writers for the two file formats our sounds come in: RIFF WAVE with 16-bit
// PCM and Standard MIDI Files. Used by the asset generator and by the sound
// tests, which write small files of their own with known contents.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuwa::assets {

using Bytes = std::vector<std::uint8_t>;

// samples are interleaved frames of `channels` values each.
Bytes waveFile(const std::vector<std::int16_t>& samples, int channels, int rate);

// One track of a MIDI file: events at absolute ticks, written sorted with
// delta times. At equal ticks note-offs go first, so a repeated note is
// released before it sounds again.
class MidiTrack {
public:
    void name(const std::string& text);
    void tempo(std::uint32_t tick, double beatsPerMinute);
    void timeSignature(std::uint32_t tick, int numerator, int denominator);
    void program(std::uint32_t tick, int channel, int program);
    void control(std::uint32_t tick, int channel, int controller, int value);
    // A note from tick to tick + length.
    void note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    // Where the end-of-track event goes; defaults to the last event's tick.
    void endAt(std::uint32_t tick) { end_ = tick; }

    std::uint32_t lastTick() const;
    Bytes chunk() const;  // "MTrk" with its length and events

private:
    struct Event {
        std::uint32_t tick;
        int order;  // 0 = meta/setup, 1 = note-off, 2 = the rest
        Bytes data;
    };
    void add(std::uint32_t tick, int order, Bytes data);

    std::vector<Event> events_;
    std::uint32_t end_ = 0;
};

// Format 1 when there is more than one track, else format 0.
Bytes midiFile(const std::vector<MidiTrack>& tracks, int ticksPerBeat);

void writeFile(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace fuwa::assets
