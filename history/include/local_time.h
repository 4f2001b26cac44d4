// Local time as the history writes it: a drill's time, a file's new name.
#pragma once

#include <ctime>
#include <string>

namespace fuwa::history {

// A moment in local time, as strftime formats it; and now.
std::string LocalTime(std::time_t when, const char* format);
std::string LocalTimeNow(const char* format);
// How a drill's local time is kept.
inline constexpr const char* kLocalTimeFormat = "%Y-%m-%d %H:%M:%S";

}  // namespace fuwa::history
