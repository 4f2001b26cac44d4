#include "folders.h"

#include <cstdlib>
#include <system_error>

namespace fuwa {

std::filesystem::path ProgramDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : exe.parent_path();
}

namespace {

// The XDG rules: only an absolute path counts, else the default under HOME.
std::filesystem::path XdgDir(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "fuwarin";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / underHome / "fuwarin";
    return {};
}

}  // namespace

std::filesystem::path UserCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

std::filesystem::path UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path MenuMemoryFile() {
    const std::filesystem::path dir = UserConfigDir();
    return dir.empty() ? dir : dir / "fuwarin.conf";
}

void ForgetOldSplashPicture(const std::filesystem::path& cacheDir) {
    if (cacheDir.empty()) return;
    std::error_code ec;
    std::filesystem::remove(cacheDir / "splash.picture", ec);
}

}  // namespace fuwa
