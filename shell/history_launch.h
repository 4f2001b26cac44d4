// `fuwarin --history`: the history window instead of the drill program. Its
// module is loaded only then, so the drill program never maps Qt Charts.
#pragma once

#include <filesystem>

namespace fuwa {

// Loads the module beside the program (the build folder) or where an
// installed program keeps it, and runs the window on the application that
// exists already. Reports a missing or broken module and returns 1.
int RunHistoryWindow(const std::filesystem::path& programDir);

}  // namespace fuwa
