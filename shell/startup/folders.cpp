#include "folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace fuwa {

namespace fs = std::filesystem;

fs::path ProgramDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// A session started without HOME (by cron, by `env -i`) still has a home in
// the user database.
fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); IsAbsolute(home)) return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

// The XDG rules: only an absolute path counts, else the default under the home.
fs::path XdgDir(const char* variable, const char* underHome) {
    if (const char* xdg = std::getenv(variable); IsAbsolute(xdg)) return fs::path(xdg) / "fuwarin";
    const fs::path home = HomeDir();
    return home.empty() ? home : home / underHome / "fuwarin";
}

fs::path FileIn(const fs::path& dir, const char* name) { return dir.empty() ? dir : dir / name; }

}  // namespace

fs::path UserDataDir() { return XdgDir("XDG_DATA_HOME", ".local/share"); }

fs::path UserCacheDir() { return XdgDir("XDG_CACHE_HOME", ".cache"); }

fs::path UserConfigDir() { return XdgDir("XDG_CONFIG_HOME", ".config"); }

fs::path HistoryFile() { return FileIn(UserDataDir(), "history.sqlite3"); }

fs::path MenuMemoryFile() { return FileIn(UserConfigDir(), "fuwarin.conf"); }

void ForgetOldSplashPicture(const fs::path& cacheDir) {
    if (cacheDir.empty()) return;
    std::error_code ec;
    fs::remove(cacheDir / "splash.picture", ec);
}

}  // namespace fuwa
