// Drill records built by hand, for the tests of what keeps and shows them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "modes.h"
#include "record.h"

namespace fuwa::history::test {

// An item asked in a drill: `hits` answers taking `totalMs` in all, and the
// wrong keys typed while it was asked.
inline ItemRecord Item(std::string name, std::uint32_t hits, std::uint32_t totalMs, std::uint32_t misses = 0,
                       std::map<char, std::uint32_t> wrong = {}) {
    return {std::move(name), hits, totalMs, misses, std::move(wrong)};
}
inline ItemRecord Key(char key, std::uint32_t hits, std::uint32_t totalMs, std::uint32_t misses = 0,
                      std::map<char, std::uint32_t> wrong = {}) {
    return Item(std::string(1, key), hits, totalMs, misses, std::move(wrong));
}

// A drill ended by space at a local time, its questions and misses those of
// its items (given in the order of their names).
inline DrillRecord Drill(std::string when, int mode, int layout, std::vector<ItemRecord> items,
                         double accuracy = 95.0) {
    DrillRecord r;
    r.localTime = std::move(when);
    r.mode = mode;
    r.layout = layout;
    r.items = std::move(items);
    r.accuracy = accuracy;
    for (const ItemRecord& i : r.items)
        r.questions += std::int32_t(i.hits), r.misses += std::int32_t(i.misses);
    return r;
}

// A drill as the exam ends it: by the clock, with its characters and grade.
inline DrillRecord Exam(DrillRecord drill, int charsPerMinute, std::string grade) {
    drill.mode = mode::Exam;
    drill.endedBy = EndedBy::Clock;
    drill.charsPerMinute = charsPerMinute;
    drill.grade = std::move(grade);
    return drill;
}
// An exam of one key, pressed once a character at 700 ms each.
inline DrillRecord Exam(std::string when, int charsPerMinute, std::string grade, int layout = 0) {
    const auto hits = std::uint32_t(charsPerMinute);
    return Exam(Drill(std::move(when), mode::Exam, layout, {Key('a', hits, hits * 700)}), charsPerMinute,
                std::move(grade));
}

// A drill as the words and the sentences end it: with its speed.
inline DrillRecord Timed(DrillRecord drill, int charsPerMinute, int keysPerMinute) {
    drill.charsPerMinute = charsPerMinute;
    drill.keysPerMinute = keysPerMinute;
    return drill;
}
// A drill of words (or of `mode`) at a speed: two kana units, one missed
// once, 333 ms a unit on average.
inline DrillRecord Timed(std::string when, int charsPerMinute, int keysPerMinute, int mode = mode::Words) {
    return Timed(
        Drill(std::move(when), mode, 0, {Item("か", 4, 1600), Item("ん", 2, 400, 1, {{'m', 1}})}, 90.0),
        charsPerMinute, keysPerMinute);
}

}  // namespace fuwa::history::test
