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
        // An empty string is not the same as null: "--export-history=" must give a present but
        // empty value along with the error, while "--export-history" followed by an empty argument
        // must leave the value unset.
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
        {{"--export-historyx", "a"}, false, nullptr, true},
        {{"--history"}, false, nullptr, false},
        {{"-platform", "xcb", "--history"}, false, nullptr, false},
        {{"--historyx"}, false, nullptr, true},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const char* a : c.args) name += std::string(" ") + a;
        SCOPED_TRACE(name);
        const CommandLine got = Parse(c.args);
        EXPECT_EQ(got.noHistory, c.noHistory);
        // The expected value is worked out from the arguments instead of being a column. The
        // string_view makes find compare text, not pointers, and only a whole match counts, so
        // "--historyx" expects false.
        EXPECT_EQ(got.history,
                  std::find(c.args.begin(), c.args.end(), std::string_view("--history")) != c.args.end());
        if (c.exportTo) {
            // ASSERT, not EXPECT, because the next line dereferences the optional. A failure here
            // leaves the whole test, so later cases do not run.
            ASSERT_TRUE(got.exportHistory);
            EXPECT_EQ(*got.exportHistory, c.exportTo);
        } else {
            EXPECT_FALSE(got.exportHistory);
        }
        EXPECT_EQ(!got.error.empty(), c.error) << got.error;
    }
}

// Qt's own options are left for Qt, their values with them; -platform is
// read too, for what runs before Qt.
TEST(CommandLine, QtsOwnOptions) {
    struct Case {
        std::vector<const char*> args;
        // Null means the option never appeared; a trailing "-platform" with no value gives an
        // empty string instead. When it is repeated the last one wins, so xcb then wayland gives
        // wayland.
        const char* platform;  // null: not given
        // An argument taken as the value of a Qt option is not read as an option itself:
        // "-platform --history" gives the platform "--history" and leaves this false, while in
        // "-display :1 --history" only ":1" is consumed and this is true.
        bool history;
    } cases[] = {
        {{}, nullptr, false},
        {{"-platform", "offscreen"}, "offscreen", false},
        {{"--platform", "xcb", "-display", ":3"}, "xcb", false},
        {{"-platform", "xcb", "-platform", "wayland"}, "wayland", false},
        {{"-platform", "--history"}, "--history", false},
        {{"-display", ":1", "--history"}, nullptr, true},
        {{"-platform"}, "", false},
        {{"-platform=wayland", "-style=Fusion", "-reverse"}, "wayland", false},
        {{"-platformtheme", "gtk3", "-qwindowgeometry", "800x600", "--history"}, nullptr, true},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const char* a : c.args) name += std::string(" ") + a;
        SCOPED_TRACE(name);
        const CommandLine got = Parse(c.args);
        // The null check comes first because a std::string must not be built from a null pointer.
        EXPECT_EQ(got.platform, c.platform ? std::optional<std::string>(c.platform) : std::nullopt);
        EXPECT_EQ(got.history, c.history);
        EXPECT_EQ(got.error, "");
    }
}

// --help and --version are answered; anything else unknown is named in one
// line that points to --help.
TEST(CommandLine, HelpVersionAndUnknownOptions) {
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"-h", "--no-history"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
    EXPECT_FALSE(Parse({"--history"}).help);
    // Near misses are unknown too: three dashes, a bare word, and a value attached to a flag that
    // takes none.
    for (const char* odd : {"--bogus", "-x", "stray", "---platform", "--help=1", "--no-history=yes"}) {
        SCOPED_TRACE(odd);
        const CommandLine got = Parse({"--no-history", odd});
        // The quotes tie the match to the whole argument. Without them "--help=1" could be cut to
        // "--help", which the message contains anyway, and go unnoticed.
        EXPECT_NE(got.error.find(std::string("'") + odd + "'"), std::string::npos) << got.error;
        EXPECT_NE(got.error.find("--help"), std::string::npos) << got.error;
        EXPECT_EQ(got.error.find('\n'), std::string::npos);
    }
    // The first unknown one is named.
    EXPECT_NE(Parse({"--one", "--two"}).error.find("'--one'"), std::string::npos);

    const std::string usage = UsageText();
    for (const char* part : {"--no-history", "--history", "--export-history", "--help", "--version",
                             "history.sqlite3", ".cache/fuwarin", ".config/fuwarin/fuwarin.conf",
                             "XDG_CONFIG_HOME", "メニューの選択", "Menu choices", "使い方", "Usage"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(VersionText().rfind("fuwarin", 0), 0u);
}

// Sets the variables Qt looks at for one case and puts them back after.
class Environment {
public:
    // Null removes the variable and an empty string sets it to empty; the cases need both states.
    Environment(const char* display, const char* wayland, const char* platform) {
        set("DISPLAY", display);
        set("WAYLAND_DISPLAY", wayland);
        set("QT_QPA_PLATFORM", platform);
    }
    ~Environment() {
        // A variable that was unset before is removed again, not left empty.
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change below, since setenv may invalidate the pointer
        // getenv returned.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Whether Qt will have somewhere to draw, decided before Qt is up.
TEST(CommandLine, WhetherQtCanDraw) {
    struct Case {
        const char *display, *wayland, *platformVariable;
        std::vector<const char*> args;
        // Empty variables count as absent, so three empty strings expect false. A platform named
        // by option or variable is enough without a display: QT_QPA_PLATFORM=xcb alone expects
        // true.
        bool available;
    } cases[] = {
        {nullptr, nullptr, nullptr, {}, false},
        {"", "", "", {}, false},
        {":0", nullptr, nullptr, {}, true},
        {":0", "wayland-0", nullptr, {}, true},
        {":0", "wayland-0", "xcb", {}, true},
        {":0", nullptr, "offscreen", {}, true},
        {":0", nullptr, "xcb", {"-platform", "offscreen"}, true},
        {":0", nullptr, "offscreen", {"-platform", "xcb"}, true},
        {":0", nullptr, nullptr, {"-display", ":5"}, true},
        {nullptr, nullptr, nullptr, {"-platform", "xcb", "-display", ":5"}, true},
        {nullptr, nullptr, nullptr, {"-platform", "offscreen"}, true},
        {nullptr, nullptr, "xcb", {}, true},
        {nullptr, "wayland-0", nullptr, {}, true},
    };
    for (const Case& c : cases) {
        // "(none)" keeps an unset variable apart from an empty one in the failure trace.
        std::string name = std::string("DISPLAY=") + (c.display ? c.display : "(none)") +
                           " WAYLAND_DISPLAY=" + (c.wayland ? c.wayland : "(none)") +
                           " QT_QPA_PLATFORM=" + (c.platformVariable ? c.platformVariable : "(none)");
        for (const char* a : c.args) name += std::string(" ") + a;
        SCOPED_TRACE(name);
        // It has to be a named object: a temporary would restore the variables at the end of this
        // statement, before the check below runs.
        const Environment env(c.display, c.wayland, c.platformVariable);
        EXPECT_EQ(DisplayAvailable(Parse(c.args)), c.available);
    }
}

}  // namespace
}  // namespace fuwa
