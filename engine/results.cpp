#include "results.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace fuwa {

std::string AccuracyText(std::int32_t questions, std::int32_t misses) {
    if (misses >= questions || questions <= 0) return "0";
    // Dividing by the double nearest 0.01 (a little above it) leaves exact
    // halves exactly on .5, where the true quotient lies just below; so
    // halves go down. Every other quotient is at least 1/(2*questions) away
    // from a half, far beyond the rounding error of a double.
    constexpr double kHundredth = 0.01;
    const double quotient =
        static_cast<double>((std::int64_t{questions} - misses) * 100) / static_cast<double>(questions);
    // + 0.0 turns the -0 that ceil gives for tiny quotients into 0.
    const double steps = std::ceil(quotient / kHundredth - 0.5) + 0.0;
    const double rounded = steps * kHundredth;

    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::general, 15);
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    if (text.find('.') != std::string_view::npos) {
        while (text.ends_with('0')) text.remove_suffix(1);
        if (text.ends_with('.')) text.remove_suffix(1);
    }
    return std::string(text);
}

std::string_view GradeFor(std::int32_t d) {
    if (d > 80) return "一級";
    if (d > 70) return "二級";
    if (d > 60) return "三級";
    if (d > 50) return "四級";
    if (d > 40) return "五級";
    if (d > 30) return "六級";
    if (d > 20) return "七級";
    return "級外";
}

Utf8Char EncodeUtf8(char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    Utf8Char out{};
    if (c < 0x80) {
        out.bytes[0] = static_cast<char>(c);
        out.size = 1;
    } else if (c < 0x800) {
        out.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        out.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        out.size = 2;
    } else if (c < 0x10000) {
        out.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        out.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        out.size = 3;
    } else {
        out.bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        out.bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out.bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out.bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        out.size = 4;
    }
    return out;
}

}  // namespace fuwa
