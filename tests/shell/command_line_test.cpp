// The program's own options, picked out from among Qt's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line.h"

namespace fuwa {
namespace {

CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "fuwarin");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, OptionsAmongQtsOwn) {
    struct Case {
        std::vector<const char*> args;
        bool noHistory;
        const char* exportTo;  // null: none
        bool error;
    } cases[] = {
        {{}, false, nullptr, false},
        {{"-platform", "offscreen"}, false, nullptr, false},
        {{"--no-history", "-platform", "xcb"}, true, nullptr, false},
        {{"--export-history", "out.csv"}, false, "out.csv", false},
        {{"--export-history=out dir/記録.csv"}, false, "out dir/記録.csv", false},
        {{"--export-history", "-"}, false, "-", false},
        {{"--export-history", "--no-history"}, false, "--no-history", false},  // a file may be named so
        {{"--export-history"}, false, nullptr, true},
        {{"--export-history", ""}, false, nullptr, true},
        {{"--export-history="}, false, "", true},
        {{"--export-historyx", "a"}, false, nullptr, false},
        {{"--history"}, false, nullptr, false},
        {{"-platform", "xcb", "--history"}, false, nullptr, false},
        {{"--historyx"}, false, nullptr, false},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const char* a : c.args) name += std::string(" ") + a;
        SCOPED_TRACE(name);
        const CommandLine got = Parse(c.args);
        EXPECT_EQ(got.noHistory, c.noHistory);
        EXPECT_EQ(got.history,
                  std::find(c.args.begin(), c.args.end(), std::string_view("--history")) != c.args.end());
        if (c.exportTo) {
            ASSERT_TRUE(got.exportHistory);
            EXPECT_EQ(*got.exportHistory, c.exportTo);
        } else {
            EXPECT_FALSE(got.exportHistory);
        }
        EXPECT_EQ(!got.error.empty(), c.error) << got.error;
    }
}

// Qt's own options that say where the windows go are read too, for what
// runs before Qt; their values are not taken for the program's options.
TEST(CommandLine, QtsPlatformAndDisplay) {
    struct Case {
        std::vector<const char*> args;
        const char* platform;  // null: not given
        const char* display;
        bool history;
    } cases[] = {
        {{}, nullptr, nullptr, false},
        {{"-platform", "offscreen"}, "offscreen", nullptr, false},
        {{"--platform", "xcb", "-display", ":3"}, "xcb", ":3", false},
        {{"-platform", "xcb", "-platform", "wayland"}, "wayland", nullptr, false},
        {{"-platform", "--history"}, "--history", nullptr, false},
        {{"-display", ":1", "--history"}, nullptr, ":1", true},
        {{"-platform"}, "", nullptr, false},
        {{"-platformtheme", "gtk3", "---platform", "x"}, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const char* a : c.args) name += std::string(" ") + a;
        SCOPED_TRACE(name);
        const CommandLine got = Parse(c.args);
        EXPECT_EQ(got.platform, c.platform ? std::optional<std::string>(c.platform) : std::nullopt);
        EXPECT_EQ(got.display, c.display ? std::optional<std::string>(c.display) : std::nullopt);
        EXPECT_EQ(got.history, c.history);
    }
}

// Sets the variables Qt looks at for one case and puts them back after.
class Environment {
public:
    Environment(const char* display, const char* wayland, const char* platform) {
        set("DISPLAY", display);
        set("WAYLAND_DISPLAY", wayland);
        set("QT_QPA_PLATFORM", platform);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Where Qt will put the windows, decided before Qt is up: whether there is a
// display at all, and which X display the splash's early picture may use.
TEST(CommandLine, WhereQtWillDraw) {
    struct Case {
        const char *display, *wayland, *platformVariable;
        std::vector<const char*> args;
        bool available;
        const char* x11;  // null: Qt will not draw on X11
    } cases[] = {
        {nullptr, nullptr, nullptr, {}, false, nullptr},
        {"", "", "", {}, false, nullptr},
        {":0", nullptr, nullptr, {}, true, ":0"},
        {":0", "wayland-0", nullptr, {}, true, nullptr},
        {":0", "wayland-0", "xcb", {}, true, ":0"},
        {":0", nullptr, "offscreen", {}, true, nullptr},
        {":0", nullptr, "xcb", {"-platform", "offscreen"}, true, nullptr},
        {":0", nullptr, "offscreen", {"-platform", "xcb"}, true, ":0"},
        {":0", nullptr, nullptr, {"-display", ":5"}, true, ":5"},
        {nullptr, nullptr, nullptr, {"-platform", "xcb", "-display", ":5"}, true, ":5"},
        {nullptr, nullptr, nullptr, {"-platform", "offscreen"}, true, nullptr},
        {nullptr, nullptr, "xcb", {}, true, nullptr},
        {nullptr, "wayland-0", nullptr, {}, true, nullptr},
    };
    for (const Case& c : cases) {
        std::string name = std::string("DISPLAY=") + (c.display ? c.display : "(none)") +
                           " WAYLAND_DISPLAY=" + (c.wayland ? c.wayland : "(none)") +
                           " QT_QPA_PLATFORM=" + (c.platformVariable ? c.platformVariable : "(none)");
        for (const char* a : c.args) name += std::string(" ") + a;
        SCOPED_TRACE(name);
        const Environment env(c.display, c.wayland, c.platformVariable);
        const CommandLine options = Parse(c.args);
        EXPECT_EQ(DisplayAvailable(options), c.available);
        EXPECT_EQ(QtX11Display(options), c.x11 ? std::optional<std::string>(c.x11) : std::nullopt);
    }
}

}  // namespace
}  // namespace fuwa
