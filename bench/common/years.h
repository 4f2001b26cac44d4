// Histories as a learner leaves them over five years, written by the store
// the way the program writes each finished drill.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "record.h"

namespace fuwa::bench {

// Drill `n` of the five years: twenty a day from the first of January 2021,
// modes in turn (every sixth an exam), twenty keys of the pool, eight of
// them missed.
history::DrillRecord YearsDrill(int n);

// A history file of each size in `sizes` (ascending), at `fileOf(size)`:
// the first drills of the same five years, made by the store on /dev/shm,
// where a synced write costs nothing, and copied. Empty, or why not.
std::string WriteYears(const std::vector<int>& sizes,
                       const std::function<std::filesystem::path(int)>& fileOf);

}  // namespace fuwa::bench
