// The program's own options, picked out of the command line before Qt sees
// it, and Qt's own, which are left for Qt; anything else is refused.
#pragma once

#include <optional>
#include <string>

namespace fuwa {

struct CommandLine {
    bool help = false;                         // --help, -h: usage, then exit
    bool version = false;                      // --version: name and version, then exit
    bool noHistory = false;                    // --no-history: play without recording
    bool history = false;                      // --history: the history window, no drills
    std::optional<std::string> exportHistory;  // --export-history FILE.csv
    // One line when an option is malformed or unknown: the exit status is 2.
    std::string error;
    // Qt's -platform NAME (one dash or two; the last one counts, as for Qt),
    // for what runs before Qt. Empty: given without a name.
    std::optional<std::string> platform;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// What --help prints, in Japanese and English.
std::string UsageText();
// What --version prints.
std::string VersionText();

// Whether an environment variable is set to something.
bool EnvironmentSet(const char* variable);

// Whether Qt has somewhere to show windows: a display of either kind in the
// environment, or a platform chosen explicitly (QT_QPA_PLATFORM or
// -platform), whose failure is then Qt's to report. Reads only the
// environment and the command line, so it can run before QApplication exists.
bool DisplayAvailable(const CommandLine& options);

}  // namespace fuwa
