// The texts of the results: the accuracy, the exam's grade, and a short text
// built without the heap for the handlers.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fuwa {

// The accuracy text: the quotient rounded to hundredths (halfway goes down),
// at most 15 significant digits, trailing zeros and point stripped.
std::string AccuracyText(std::int32_t questions, std::int32_t misses);
// The exam grade for d = questions - misses.
std::string_view GradeFor(std::int32_t d);

// A short text built on the stack, so that no handler needs the heap.
class Text {
public:
    Text& operator<<(std::string_view s) {
        const std::size_t n = s.size() < kCap - size_ ? s.size() : kCap - size_;
        std::memcpy(buf_ + size_, s.data(), n);
        size_ += n;
        return *this;
    }
    Text& operator<<(std::int64_t v) {
        const auto r = std::to_chars(buf_ + size_, buf_ + kCap, v);
        if (r.ec == std::errc{}) size_ = static_cast<std::size_t>(r.ptr - buf_);
        return *this;
    }
    std::string_view view() const { return {buf_, size_}; }

private:
    static constexpr std::size_t kCap = 96;
    char buf_[kCap];
    std::size_t size_ = 0;
};

// One code point as UTF-8; anything that is not a Unicode scalar value shows
// as the replacement character rather than as broken bytes.
struct Utf8Char {
    char bytes[4];
    std::size_t size;
    std::string_view view() const { return {bytes, size}; }
};

Utf8Char EncodeUtf8(char32_t c);

}  // namespace fuwa
