// The program's own options, picked out from among Qt's.
#include <gtest/gtest.h>

#include <QStringList>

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

CommandLine Parse(std::vector<const char*> args, QtOptions qt = QtOptions::Present) {
    QStringList list{QStringLiteral("fuwarin")};
    for (const char* a : args) list << QString::fromUtf8(a);
    if (qt == QtOptions::Taken) return ParseCommandLine(list, qt);
    args.insert(args.begin(), "fuwarin");
    const CommandLine fromMain = ParseCommandLine(static_cast<int>(args.size()), args.data());
    // main's arguments are read as the list of them is.
    const CommandLine fromList = ParseCommandLine(list, qt);
    EXPECT_EQ(fromMain.others, fromList.others);
    EXPECT_EQ(fromMain.error, fromList.error);
    return fromMain;
}

std::string Name(const std::vector<const char*>& args) {
    std::string name;
    for (const char* a : args) name += std::string(" ") + a;
    return name;
}

// What becomes of an argument line: taken, refused at once as a malformed
// option of the program's, or kept aside as another's (Qt's, or a mistake).
enum Outcome { Taken, Malformed, Other };

TEST(CommandLine, OptionsAmongQtsOwn) {
    struct Case {
        std::vector<const char*> args;
        bool noHistory;
        const char* exportTo;  // null: none
        Outcome outcome;
    } cases[] = {
        {{}, false, nullptr, Taken},
        {{"-platform", "offscreen"}, false, nullptr, Taken},
        {{"--no-history", "-platform", "xcb"}, true, nullptr, Taken},
        {{"--export-history", "out.csv"}, false, "out.csv", Taken},
        {{"--export-history=out dir/記録.csv"}, false, "out dir/記録.csv", Taken},
        {{"--export-history", "-"}, false, "-", Taken},
        {{"--export-history", "--no-history"}, false, "--no-history", Taken},  // a file may be named so
        {{"--export-history", "a.csv", "--export-history", "b.csv"}, false, "b.csv", Taken},
        {{"--export-history"}, false, "", Malformed},
        {{"--export-history", ""}, false, "", Malformed},
        {{"--export-history="}, false, "", Malformed},
        {{"--export-historyx", "a"}, false, nullptr, Other},
        {{"--history"}, false, nullptr, Taken},
        {{"-platform", "xcb", "--history"}, false, nullptr, Taken},
        {{"--historyx"}, false, nullptr, Other},
        {{"-history"}, false, nullptr, Taken},  // one dash, as Qt's own are written
        {{"--help=1"}, false, nullptr, Malformed},
        {{"--no-history=yes"}, true, nullptr, Malformed},  // refused all the same
        {{"-style", "Fusion", "--no-history"}, true, nullptr, Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.args));
        const CommandLine got = Parse(c.args);
        EXPECT_EQ(got.noHistory, c.noHistory);
        EXPECT_EQ(got.history,
                  std::find(c.args.begin(), c.args.end(), std::string_view("--history")) != c.args.end() ||
                      std::find(c.args.begin(), c.args.end(), std::string_view("-history")) != c.args.end());
        if (c.exportTo) {
            ASSERT_TRUE(got.exportHistory);
            EXPECT_EQ(*got.exportHistory, c.exportTo);
        } else {
            EXPECT_FALSE(got.exportHistory);
        }
        EXPECT_EQ(!got.error.empty(), c.outcome == Malformed) << got.error;
        EXPECT_EQ(!got.others.empty(), c.outcome == Other);
    }
}

// Before Qt, what the program does not know is kept aside in the order given,
// Qt's options and their values among it; -platform and -display are read,
// for what runs before Qt.
TEST(CommandLine, QtsOwnOptionsBeforeQt) {
    using Others = std::vector<std::string>;
    struct Case {
        std::vector<const char*> args;
        const char* platform;  // null: not given
        const char* display;   // null: not given
        bool history;
        Others others;
    } cases[] = {
        {{}, nullptr, nullptr, false, {}},
        {{"-platform", "offscreen"}, "offscreen", nullptr, false, {}},
        {{"--platform", "xcb", "-display", ":3"}, "xcb", ":3", false, {}},
        {{"-platform", "xcb", "-platform", "wayland"}, "wayland", nullptr, false, {}},
        {{"-platform", "--history"}, "--history", nullptr, false, {}},
        {{"-display", ":1", "--history"}, nullptr, ":1", true, {}},
        {{"-platform"}, "", nullptr, false, {}},
        {{"-platform=wayland", "-style=Fusion", "-reverse"},
         "wayland",
         nullptr,
         false,
         {"-style=Fusion", "-reverse"}},
        {{"-platformtheme", "gtk3", "-qwindowgeometry", "800x600", "--history"},
         nullptr,
         nullptr,
         true,
         {"-platformtheme", "gtk3", "-qwindowgeometry", "800x600"}},
        {{"-geometry", "+0+0", "--no-history", "-name", "fuwa"},
         nullptr,
         nullptr,
         false,
         {"-geometry", "+0+0", "-name", "fuwa"}},
        {{"--", "--history", "-platform", "x"}, nullptr, nullptr, false, {"--history", "-platform", "x"}},
        {{"-", "stray"}, nullptr, nullptr, false, {"-", "stray"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.args));
        const CommandLine got = Parse(c.args);
        EXPECT_EQ(got.platform, c.platform ? std::optional<std::string>(c.platform) : std::nullopt);
        EXPECT_EQ(got.display, c.display ? std::optional<std::string>(c.display) : std::nullopt);
        EXPECT_EQ(got.history, c.history);
        EXPECT_EQ(got.others, c.others);
        EXPECT_EQ(got.error, "");
    }
}

// Once Qt has taken what it recognises, whatever is left and not the
// program's is another's: Qt did not take it, so it is a mistake, -platform
// and -display too (as "-platform=NAME", which Qt does not read).
TEST(CommandLine, WhatQtLeaves) {
    using Others = std::vector<std::string>;
    struct Case {
        std::vector<const char*> args;
        bool history, noHistory;
        Others others;
    } cases[] = {
        {{}, false, false, {}},
        {{"--history"}, true, false, {}},
        {{"--no-history"}, false, true, {}},
        {{"-platform=wayland"}, false, false, {"-platform=wayland"}},
        {{"-display", ":1", "--history"}, true, false, {"-display", ":1"}},
        {{"--no-history", "-geometry", "+0+0"}, false, true, {"-geometry", "+0+0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.args));
        const CommandLine got = Parse(c.args, QtOptions::Taken);
        EXPECT_EQ(got.history, c.history);
        EXPECT_EQ(got.noHistory, c.noHistory);
        EXPECT_EQ(got.others, c.others);
        EXPECT_FALSE(got.platform);
        EXPECT_FALSE(got.display);
        EXPECT_EQ(got.error, "");
    }
}

// --help and --version are answered; a malformed option of the program's,
// and anything left over, is named in one line that points to --help.
TEST(CommandLine, HelpVersionAndUnknownOptions) {
    EXPECT_TRUE(Parse({"--help"}).help);
    EXPECT_TRUE(Parse({"-h", "--no-history"}).help);
    EXPECT_TRUE(Parse({"--version"}).version);
    EXPECT_TRUE(Parse({"-style", "Fusion", "--version"}).version);
    EXPECT_FALSE(Parse({"--history"}).help);
    for (const char* odd :
         {"--bogus", "-x", "stray", "---platform", "--help=1", "--no-history=yes", "-h=1"}) {
        for (const QtOptions qt : {QtOptions::Present, QtOptions::Taken}) {
            SCOPED_TRACE(std::string(odd) + (qt == QtOptions::Taken ? " after Qt" : " before Qt"));
            const CommandLine got = Parse({"--no-history", odd}, qt);
            const std::string line = got.error.empty() ? RefusalText(got) : got.error;
            EXPECT_NE(line.find(std::string("'") + odd + "'"), std::string::npos) << line;
            EXPECT_NE(line.find("--help"), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos);
        }
    }
    // The first one left over is named.
    EXPECT_NE(RefusalText(Parse({"--one", "--two"})).find("'--one'"), std::string::npos);
    EXPECT_NE(RefusalText(Parse({"stray", "--two"})).find("'stray'"), std::string::npos);
    EXPECT_EQ(RefusalText(Parse({"--no-history"})), "");

    const std::string usage = UsageText();
    for (const char* part : {"--no-history", "--history", "--export-history", "--help", "--version",
                             "-platform", "history.sqlite3", ".cache/fuwarin", ".config/fuwarin/fuwarin.conf",
                             "XDG_CONFIG_HOME", "メニューの選択", "Menu choices", "使い方", "Usage"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    // As GNU programs give it: "NAME VERSION" first, the version after the
    // last space; the copyright and the licence after.
    const std::string version = VersionText();
    const std::string first = version.substr(0, version.find('\n'));
    EXPECT_EQ(first.rfind("fuwarin ", 0), 0u) << first;
    EXPECT_EQ(first.find_last_of(' '), std::string("fuwarin").size()) << first;
    EXPECT_EQ(first.find_first_not_of("0123456789.", 8), std::string::npos) << first;
    EXPECT_NE(version.find("\nCopyright (C) "), std::string::npos) << version;
    EXPECT_NE(version.find("GPL"), std::string::npos) << version;
    EXPECT_EQ(version.back(), '\n');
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
        {nullptr, nullptr, nullptr, {"-display", ":5"}, true},
        {"", "", "", {"-style", "Fusion", "-platformtheme", "gtk3"}, false},
    };
    for (const Case& c : cases) {
        std::string name = std::string("DISPLAY=") + (c.display ? c.display : "(none)") +
                           " WAYLAND_DISPLAY=" + (c.wayland ? c.wayland : "(none)") +
                           " QT_QPA_PLATFORM=" + (c.platformVariable ? c.platformVariable : "(none)");
        for (const char* a : c.args) name += std::string(" ") + a;
        SCOPED_TRACE(name);
        const Environment env(c.display, c.wayland, c.platformVariable);
        EXPECT_EQ(DisplayAvailable(Parse(c.args)), c.available);
    }
}

}  // namespace
}  // namespace fuwa
