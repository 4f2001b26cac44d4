#include "modules.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

namespace fuwa {

std::filesystem::path ProgramDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

std::filesystem::path UserCacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "fuwarin";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".cache" / "fuwarin";
    return {};
}

LoadedModule LoadModule(const std::filesystem::path& programDir, const char* name, const char* symbol) {
    LoadedModule m;
    m.places[0] = programDir;
    m.places[1] = (programDir / ".." / "lib" / "fuwarin" / "modules").lexically_normal();
    for (const std::filesystem::path& dir : m.places) {
        const std::filesystem::path p = dir / name;
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) continue;
        m.found = true;
        void* module = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
        m.entry = module ? dlsym(module, symbol) : nullptr;
        if (m.entry == nullptr) m.error = dlerror();
        return m;
    }
    return m;
}

}  // namespace fuwa
