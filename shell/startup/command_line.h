// The program's own options, read with QCommandLineParser. Qt's own are
// Qt's to judge: the arguments the program does not know are kept aside
// until QApplication has taken what it recognises, and whatever is left then
// is refused.
#pragma once

#include <QStringList>

#include <optional>
#include <string>
#include <vector>

namespace fuwa {

// Whether Qt has taken its own options out of the arguments yet.
enum class QtOptions {
    Present,  // before QApplication: -platform and -display are read as well
    Taken,    // QApplication::arguments(): whatever is not the program's is left over
};

struct CommandLine {
    bool help = false;                         // --help, -h: usage, then exit
    bool version = false;                      // --version: name and version, then exit
    bool noHistory = false;                    // --no-history: play without recording
    bool history = false;                      // --history: the history window, no drills
    std::optional<std::string> exportHistory;  // --export-history FILE.csv
    // One line when one of the program's options is malformed: the exit
    // status is 2, whatever else is given.
    std::string error;
    // Before Qt: Qt's -platform NAME and -display NAME (one dash or two; the
    // last one counts, as for Qt), for what runs before Qt. Empty: given
    // without a name.
    std::optional<std::string> platform;
    std::optional<std::string> display;
    // The arguments that are not the program's, as given and in their order:
    // before Qt, Qt's own among them; after, mistakes only.
    std::vector<std::string> others;
};

CommandLine ParseCommandLine(const QStringList& arguments, QtOptions qt);
// Before Qt, from main's own arguments.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The one line that refuses the first of `others`, pointing at --help.
std::string RefusalText(const CommandLine& options);

// What --help prints, in Japanese and English.
std::string UsageText();
// What --version prints: the name and version, the copyright and licence.
std::string VersionText();

// Whether an environment variable is set to something.
bool EnvironmentSet(const char* variable);

// Whether Qt has somewhere to show windows: a display of either kind in the
// environment, or a platform or X display chosen explicitly (QT_QPA_PLATFORM,
// -platform, -display), whose failure is then Qt's to report. Reads only the
// environment and the command line, so it can run before QApplication exists.
bool DisplayAvailable(const CommandLine& options);

}  // namespace fuwa
