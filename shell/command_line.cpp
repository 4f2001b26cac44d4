#include "command_line.h"

#include <string_view>

namespace fuwa {

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine c;
    // An option that takes a file: "--name FILE" or "--name=FILE".
    auto value = [&](std::string_view name, std::string_view arg, int& i, std::optional<std::string>& out) {
        if (arg == name) {
            if (i + 1 < argc && argv[i + 1][0] != '\0')
                out = argv[++i];
            else
                c.error = "fuwarin: " + std::string(name) + " にはファイル名が必要です / needs a file name";
            return true;
        }
        if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
            out = std::string(arg.substr(name.size() + 1));
            if (out->empty())
                c.error = "fuwarin: " + std::string(name) + " にはファイル名が必要です / needs a file name";
            return true;
        }
        return false;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--no-history")
            c.noHistory = true;
        else if (arg == "--history")
            c.history = true;
        else if (value("--export-history", arg, i, c.exportHistory))
            continue;
    }
    return c;
}

}  // namespace fuwa
