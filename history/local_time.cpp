#include "local_time.h"

namespace fuwa::history {

std::string LocalTime(std::time_t when, const char* format) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char buf[64];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

std::string LocalTimeNow(const char* format) { return LocalTime(std::time(nullptr), format); }

}  // namespace fuwa::history
