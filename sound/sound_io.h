// What the sound back-end's parts share when they read their files and talk
// on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuwa {

// A path as the messages show it: 「path」.
std::string Quoted(const std::filesystem::path& p);

// Opens a regular file for reading into `fd`, or says why not (in words for
// the user) and leaves it -1. Anything else (a pipe would block the start
// for ever, a device may never end) is refused before it is opened, and the
// opened descriptor is checked again in case the path was swapped in between.
std::string OpenRegular(const std::filesystem::path& path, int& fd);

// The whole of a regular file, or why it cannot be read. Our sound files are
// small; anything far larger is not one of them.
std::string ReadRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                            std::size_t limit = 64u << 20);

// FUWA_DEBUG_SOUND=1 asks for the libraries' own lines behind ours.
bool DebugSound();

// The audio libraries under SDL (ALSA above all) print several lines of their
// own when no device answers; a machine without sound should get the one line
// we write. Standard error is muted only while an instance lives, so only on
// the main thread and only around the call that would print.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace fuwa
