// The program's own options, picked out of the command line before Qt sees
// it; anything else (Qt's -platform and the like) is left alone.
#pragma once

#include <optional>
#include <string>

namespace fuwa {

struct CommandLine {
    bool noHistory = false;                    // --no-history: play without recording
    std::optional<std::string> exportHistory;  // --export-history FILE.csv
    std::string error;                         // one line when an option is malformed
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace fuwa
