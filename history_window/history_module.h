// The history window lives in a module of its own, loaded only for
// `fuwarin --history`, so that the drill program never maps the chart
// library. No Qt here: the program's loader includes it.
#pragma once

namespace fuwa {

// Opens the history window on the running application and returns when it
// closes, with the event loop's exit code.
extern "C" using RunHistoryFn = int(*)();
inline constexpr const char* kRunHistorySymbol = "fuwa_run_history";
inline constexpr const char* kHistoryModuleName = "fuwarin-history.so";

}  // namespace fuwa
