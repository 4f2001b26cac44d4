// A structural check of a Standard MIDI File. The synthesizer accepts a broken
// file without complaint and plays silence, so the tune is checked here and a
// broken one is reported like a missing one.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace fuwa {

// Empty when the file is well formed: a valid header, every announced track
// present in full, every event complete, each track closed by its end marker.
// Otherwise a short description of the first fault, in Japanese, for the
// error box.
std::string MidiProblem(std::span<const std::uint8_t> file);

}  // namespace fuwa
