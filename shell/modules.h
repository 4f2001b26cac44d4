// Our own modules (sound, history store, history window): beside the program
// in a build folder, else where an installed program keeps them.
#pragma once

#include <filesystem>
#include <string>

namespace fuwa {

// The folder of the running program, without asking Qt (the history's
// export runs before there is an application).
std::filesystem::path ProgramDir();

// Where the program keeps what it can make again (the rendered tune, the
// splash's picture): $XDG_CACHE_HOME/fuwarin, else ~/.cache/fuwarin; empty
// without a home.
std::filesystem::path UserCacheDir();

struct LoadedModule {
    void* entry = nullptr;            // the entry point, when the module loaded
    bool found = false;               // the file was there
    std::string error;                // why a module that was there did not load
    std::filesystem::path places[2];  // the folders looked in, in order
};

// Loads the module for good (its threads, handlers and classes live until the
// program ends) and looks up its entry point.
LoadedModule LoadModule(const std::filesystem::path& programDir, const char* name, const char* symbol);

}  // namespace fuwa
