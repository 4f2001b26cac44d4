#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "elements.h"
#include "file_replacement.h"
#include "modes.h"
#include "store.h"

namespace fuwa::history {

namespace {

constexpr std::string_view kHeader =
    "kind,drill,local_time,mode,mode_name,layout,layout_name,ended_by,questions,misses,spaces,accuracy,"
    "chars_per_minute,grade,key,key_code,hits,total_ms,average_ms,key_misses,wrong,keys_per_minute";
constexpr int kDrillColumns = 12;      // local_time .. grade
constexpr int kKeyColumns = 7;         // key .. wrong
constexpr int kLaterDrillColumns = 1;  // keys_per_minute, after the items' so that older columns stay

// RFC 4180: quoted when it holds a separator, a quote, a line break or
// surrounding blanks; quotes inside are doubled.
void Field(std::ostream& out, std::string_view s) {
    out << ',';
    const bool quote = s.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!s.empty() && (s.front() == ' ' || s.back() == ' '));
    if (!quote) {
        out << s;
        return;
    }
    out << '"';
    for (char c : s) {
        if (c == '"') out << '"';
        out << c;
    }
    out << '"';
}

template <class T>
std::string Number(T v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Fixed1(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    return std::string(buf, r.ptr);
}

template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < N ? names[static_cast<std::size_t>(i)]
                                                     : std::string_view();
}

void Empty(std::ostream& out, int n) {
    for (int i = 0; i < n; ++i) out << ',';
}

// The columns from hits on, which a key line and a unit line share.
void Counts(const ItemRecord& a, std::ostream& out) {
    Field(out, Number(a.hits));
    Field(out, Number(a.totalMs));
    Field(out, a.hits ? Fixed1(a.averageMs()) : std::string());
    Field(out, Number(a.misses));
    std::string wrong;
    for (const auto& [typed, count] : a.wrong) {
        if (!wrong.empty()) wrong += ' ';
        wrong += KeyName(typed, "other") + ":" + Number(count);
    }
    Field(out, wrong);
    Empty(out, kLaterDrillColumns);
    out << '\n';
}

std::string Optional(const std::optional<std::int32_t>& v) { return v ? Number(*v) : std::string(); }

// One drill's line, then its items' lines.
void WriteDrill(const DrillRecord& r, std::ostream& out) {
    const Mode* mode = ModeOf(r.mode);
    out << "drill";
    Field(out, Number(r.id));
    Field(out, r.localTime);
    Field(out, Number(r.mode));
    Field(out, mode ? mode->name : std::string_view());
    Field(out, Number(r.layout));
    Field(out, NameOf(kKeyItems, r.layout));
    Field(out, r.endedBy == EndedBy::Clock ? "clock" : "space");
    Field(out, Number(r.questions));
    Field(out, Number(r.misses));
    Field(out, Number(r.spaces));
    Field(out, Number(r.accuracy));
    Field(out, Optional(r.charsPerMinute));
    Field(out, r.grade);
    Empty(out, kKeyColumns);
    Field(out, Optional(r.keysPerMinute));
    out << '\n';
    for (const ItemRecord& i : r.items) {
        // Told apart by the name, not the mode, which may be a newer
        // program's: a key is one byte, a kana unit never is.
        const bool key = i.item.size() == 1;
        out << (key ? "key" : "unit");
        Field(out, Number(r.id));
        Empty(out, kDrillColumns);
        if (key) {
            Field(out, KeyName(i.item[0], "other"));
            Field(out, Number(int{static_cast<unsigned char>(i.item[0])}));
        } else {
            Field(out, i.item);
            Field(out, "");  // a unit has no one code
        }
        Counts(i, out);
    }
}

}  // namespace

std::string KeyName(char key, std::string_view other) {
    const auto code = static_cast<unsigned char>(key);
    if (key == kOtherKey) return std::string(other);
    if (code > 32 && code < 127) return std::string(1, key);
    char buf[8];
    std::snprintf(buf, sizeof buf, "U+%04X", code);
    return buf;
}

std::string ExportCsv(Store& store, const std::string& csvPath) {
    // Written as the drills are read. The output is made at the first drill
    // (or after the last, for an empty history), so that a file that cannot
    // be read at all leaves none behind. A file is written beside its place
    // and put there once whole: an earlier export stays until then. What is
    // no file (a pipe, a terminal) is written as it goes.
    std::error_code ec;
    const std::filesystem::file_status target = std::filesystem::status(csvPath, ec);
    const bool notAFile = std::filesystem::exists(target) && !std::filesystem::is_regular_file(target) &&
                          !std::filesystem::is_directory(target);
    std::optional<FileReplacement> replacement;
    std::ofstream stream;
    std::ostream* out = nullptr;
    int error = 0;
    auto ready = [&] {
        if (!out) {
            if (csvPath == "-") {
                out = &std::cout;
            } else if (notAFile) {
                stream.open(csvPath, std::ios::binary | std::ios::trunc);
                out = &stream;
            } else {
                out = &replacement.emplace(csvPath).out();
            }
            if (*out) *out << kHeader << '\n';
        }
        if (!*out && !error) error = errno;
        return bool(*out);
    };
    const bool read = store.forEach([&](const DrillRecord& r) {
        if (!ready()) return false;
        WriteDrill(r, *out);
        return ready();
    });
    if (!read) return store.message();
    ready();
    if (out == &std::cout) {
        if (!out->flush()) return "標準出力に書き込めません。";
        return {};
    }
    std::string why;
    if (replacement) {
        why = replacement->commit();
    } else {
        stream.close();
        if (!stream) why = std::strerror(error ? error : errno);
    }
    if (why.empty()) return {};
    return "「" + csvPath + "」に書き込めません（" + why + "）。";
}

}  // namespace fuwa::history
