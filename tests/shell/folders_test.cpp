// Where the program keeps things: the XDG variables when absolute, else the
// home folder, which is HOME when absolute, else the user database's; and
// without any home, nothing.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "folders.h"

namespace fuwa {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"};

// Each case sets the variables itself; the run's own come back after it.
class Folders : public testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < std::size(kVariables); ++i)
            if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) Set(kVariables[i], saved_[i]);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    std::optional<std::string> saved_[std::size(kVariables)];
};

// The home the user database gives this user; empty without one.
fs::path DatabaseHome() {
    const passwd* pw = getpwuid(getuid());
    return pw != nullptr && pw->pw_dir[0] == '/' ? fs::path(pw->pw_dir) : fs::path();
}

TEST_F(Folders, XdgVariablesThenHomeThenTheUserDatabase) {
    enum class From { Xdg, Home, Database };
    struct Case {
        const char* name;
        std::optional<std::string> home, xdg;  // xdg: for all three, with the variable's name appended
        From from;
    } cases[] = {
        {"HOME set", "/home/u", std::nullopt, From::Home},
        {"HOME and absolute XDG", "/home/u", "/xdg", From::Xdg},
        {"relative XDG", "/home/u", "xdg", From::Home},
        {"empty XDG", "/home/u", "", From::Home},
        {"HOME empty", "", std::nullopt, From::Database},
        {"HOME unset", std::nullopt, std::nullopt, From::Database},
        {"HOME relative", "home/u", std::nullopt, From::Database},
        {"HOME unset, relative XDG", std::nullopt, "xdg", From::Database},
        {"HOME unset, absolute XDG", std::nullopt, "/xdg", From::Xdg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set("HOME", c.home);
        for (const char* xdg : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
            Set(xdg, c.xdg ? std::optional(*c.xdg + xdg) : std::nullopt);
        const fs::path home = c.from == From::Home ? fs::path(*c.home) : DatabaseHome();
        const auto want = [&](const char* xdg, const char* underHome) {
            if (c.from == From::Xdg) return fs::path(*c.xdg + xdg) / "fuwarin";
            return home.empty() ? fs::path() : home / underHome / "fuwarin";
        };
        EXPECT_EQ(UserDataDir(), want("XDG_DATA_HOME", ".local/share"));
        EXPECT_EQ(UserCacheDir(), want("XDG_CACHE_HOME", ".cache"));
        EXPECT_EQ(UserConfigDir(), want("XDG_CONFIG_HOME", ".config"));
        // The files lie in their folders, and are none without them.
        const fs::path data = want("XDG_DATA_HOME", ".local/share");
        const fs::path config = want("XDG_CONFIG_HOME", ".config");
        EXPECT_EQ(HistoryFile(), data.empty() ? data : data / "history.sqlite3");
        EXPECT_EQ(MenuMemoryFile(), config.empty() ? config : config / "fuwarin.conf");
    }
}

}  // namespace
}  // namespace fuwa
