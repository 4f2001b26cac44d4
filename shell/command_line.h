// The program's own options, picked out of the command line before Qt sees
// it, and the two of Qt's that decide where the windows go; anything else is
// left alone for Qt.
#pragma once

#include <optional>
#include <string>

namespace fuwa {

struct CommandLine {
    bool noHistory = false;                    // --no-history: play without recording
    bool history = false;                      // --history: the history window, no drills
    std::optional<std::string> exportHistory;  // --export-history FILE.csv
    std::string error;                         // one line when an option is malformed
    // Qt's -platform NAME and -display NAME (one dash or two; the last one
    // counts, as for Qt), for what runs before Qt. Empty: given without a name.
    std::optional<std::string> platform, display;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// Whether an environment variable is set to something.
bool EnvironmentSet(const char* variable);

// Whether Qt has somewhere to show windows: a display of either kind in the
// environment, or a platform chosen explicitly (QT_QPA_PLATFORM or
// -platform), whose failure is then Qt's to report. Reads only the
// environment and the command line, so it can run before QApplication exists.
bool DisplayAvailable(const CommandLine& options);

// The X display Qt will draw on, chosen as Qt chooses: the platform from
// -platform, else QT_QPA_PLATFORM, else X11 unless Wayland is there; the
// display from -display, else DISPLAY. Nothing when it will not be X11.
std::optional<std::string> QtX11Display(const CommandLine& options);

}  // namespace fuwa
