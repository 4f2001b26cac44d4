// Records for the history window's tests, built by hand.
#pragma once

#include <string>
#include <vector>

#include "record.h"

namespace fuwa::history::test {

inline KeyRecord Key(char key, std::uint32_t hits, std::uint32_t averageMs, std::uint32_t misses = 0,
                     std::map<char, std::uint32_t> wrong = {}) {
    // The total time is worked out in 32 bits, so hits times averageMs must stay below 2^32 or it
    // wraps.
    return {key, hits, hits * averageMs, misses, std::move(wrong)};
}

inline DrillRecord Drill(std::string when, int mode, int layout, std::vector<KeyRecord> keys,
                         double accuracy = 95.0) {
    DrillRecord r;
    r.localTime = std::move(when);
    r.mode = mode;
    r.layout = layout;
    r.keys = std::move(keys);
    r.accuracy = accuracy;
    // Walks r.keys because the parameter was moved from above. Hits alone make up questions, with
    // misses totalled separately.
    for (const KeyRecord& k : r.keys) r.questions += std::int32_t(k.hits), r.misses += std::int32_t(k.misses);
    return r;
}

inline DrillRecord Exam(std::string when, int charsPerMinute, std::string grade, int layout = 0) {
    // The speed doubles as the hit count of 'a', so questions equals charsPerMinute: 120 gives 120
    // hits and 84000 ms. A negative speed would wrap in the cast.
    DrillRecord r = Drill(std::move(when), 5, layout, {Key('a', std::uint32_t(charsPerMinute), 700)});
    r.endedBy = EndedBy::Clock;
    r.charsPerMinute = charsPerMinute;
    r.grade = std::move(grade);
    return r;
}

}  // namespace fuwa::history::test
