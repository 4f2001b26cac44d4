// ふわりん先生: a full-screen touch-typing tutor.
//
// The launcher. It puts the splash's picture from the last start on the
// screen straight through X, then loads the program itself, which brings Qt
// and its libraries: loading those takes longer than the picture does. No Qt
// here.
#include <cstdio>
#include <optional>

#include "command_line.h"
#include "early_splash.h"
#include "modules.h"
#include "program_module.h"

int main(int argc, char** argv) {
    const fuwa::CommandLine options = fuwa::ParseCommandLine(argc, argv);
    // The history's export and window, a bad option or no display at all:
    // no splash; the program deals with them as it always has.
    std::optional<fuwa::EarlySplash> early;
    if (options.error.empty() && !options.exportHistory && !options.history &&
        fuwa::DisplayAvailable(options))
        early.emplace(fuwa::UserCacheDir(), fuwa::QtX11Display(options));

    const fuwa::LoadedModule m =
        fuwa::LoadModule(fuwa::ProgramDir(), fuwa::kProgramModuleName, fuwa::kProgramMainSymbol);
    if (m.entry == nullptr) {
        if (m.found)
            std::fprintf(
                stderr,
                "fuwarin: 本体のモジュールが読み込めません / the program's module will not load: %s\n",
                m.error.c_str());
        else
            std::fprintf(
                stderr,
                "fuwarin: 本体のモジュール %s が「%s」にも「%s」にもありません / the program's module %s "
                "is in neither %s nor %s\n",
                fuwa::kProgramModuleName, m.places[0].c_str(), m.places[1].c_str(), fuwa::kProgramModuleName,
                m.places[0].c_str(), m.places[1].c_str());
        return 1;
    }
    return reinterpret_cast<fuwa::ProgramMainFn>(m.entry)(argc, argv, early ? &*early : nullptr);
}
