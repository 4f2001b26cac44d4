// The program's own options, picked out from among Qt's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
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

}  // namespace
}  // namespace fuwa
