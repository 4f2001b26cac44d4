// One finished drill or exam, as the history keeps it. Plain data: no Qt, no
// SQLite: the engine makes it, the store keeps it, the history window shows it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fuwa::history {

enum class EndedBy { Space, Clock };

// What a wrong key beyond ASCII is kept as.
inline constexpr char kOtherKey = '\0';

// One key that was asked during the drill (printable ASCII, 33..126).
struct KeyRecord {
    char key = 0;
    std::uint32_t hits = 0;
    std::uint32_t totalMs = 0;            // reaction time summed over the hits
    std::uint32_t misses = 0;             // wrong keys typed while this key was asked
    std::map<char, std::uint32_t> wrong;  // what was typed instead, and how often
                                          // (ASCII; kOtherKey for the rest)

    double averageMs() const { return hits ? double(totalMs) / hits : 0.0; }
};

// One kana unit asked in the romaji drill (UTF-8 hiragana, one or two characters).
struct UnitRecord {
    std::string unit;
    std::uint32_t hits = 0;               // times answered
    std::uint32_t totalMs = 0;            // from the unit shown to its last key, summed
    std::uint32_t misses = 0;             // wrong keys while it was asked
    std::map<char, std::uint32_t> wrong;  // what was typed instead (ASCII; kOtherKey for the rest)

    double averageMs() const { return hits ? double(totalMs) / hits : 0.0; }
};

struct DrillRecord {
    std::int64_t id = 0;    // given by the store; 0 before it is written
    std::string localTime;  // "YYYY-MM-DD HH:MM:SS", local time at the end
    int mode = 0;           // the menu's mode index (0..4 and 7 drills, 5 exam, 8 romaji drill)
    int layout = 0;         // 0 Japanese JIS, 1 English US
    EndedBy endedBy = EndedBy::Space;
    std::int32_t questions = 0;
    std::int32_t misses = 0;
    std::int32_t spaces = 0;
    double accuracy = 0.0;                       // percent, as the results screen rounds it
    std::optional<std::int32_t> charsPerMinute;  // the exam only
    std::string grade;                           // the exam only, as shown ("一級" … "級外")
    std::vector<KeyRecord> keys;                 // ordered by key
    std::vector<UnitRecord> units;               // the romaji drill only, ordered by unit
};

}  // namespace fuwa::history
