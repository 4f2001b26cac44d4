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

// One item asked during the drill: a key (printable ASCII, named by its one
// character) or a kana unit (one or two hiragana, UTF-8), as the drill's mode
// says (ItemsOf in modes.h).
struct ItemRecord {
    std::string item;
    std::uint32_t hits = 0;               // times answered
    std::uint32_t totalMs = 0;            // from the question shown to its last key, summed over the hits
    std::uint32_t misses = 0;             // wrong keys typed while this item was asked
    std::map<char, std::uint32_t> wrong;  // what was typed instead, and how often
                                          // (ASCII; kOtherKey for the rest)

    double averageMs() const { return hits ? double(totalMs) / hits : 0.0; }
    // A key's character; 0 for a unit.
    char key() const { return item.size() == 1 ? item[0] : '\0'; }
};

struct DrillRecord {
    std::int64_t id = 0;    // given by the store; 0 before it is written
    std::string localTime;  // "YYYY-MM-DD HH:MM:SS", local time at the end
    int mode = 0;           // the menu's mode index (kModes)
    int layout = 0;         // 0 Japanese JIS, 1 English US
    EndedBy endedBy = EndedBy::Space;
    std::int32_t questions = 0;
    std::int32_t misses = 0;
    std::int32_t spaces = 0;
    double accuracy = 0.0;  // percent, as the results screen rounds it
    // The exam's characters in its minute; the words' and sentences' kana of
    // their readings per minute, and their keys typed towards them.
    std::optional<std::int32_t> charsPerMinute;
    std::optional<std::int32_t> keysPerMinute;
    std::string grade;              // the exam only, as shown ("一級" … "級外")
    std::vector<ItemRecord> items;  // of the mode's kind, ordered by name (bytes)
};

}  // namespace fuwa::history
