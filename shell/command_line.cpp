#include "command_line.h"

#include <cstdlib>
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
    // One of Qt's: "-name VALUE" or "--name VALUE".
    auto qt = [&](std::string_view name, std::string_view arg, int& i, std::optional<std::string>& out) {
        if (arg.starts_with("--")) arg.remove_prefix(1);
        if (arg.size() != name.size() + 1 || arg[0] != '-' || arg.substr(1) != name) return false;
        out = i + 1 < argc ? argv[++i] : "";
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (qt("platform", arg, i, c.platform) || qt("display", arg, i, c.display))
            continue;
        else if (arg == "--no-history")
            c.noHistory = true;
        else if (arg == "--history")
            c.history = true;
        else if (value("--export-history", arg, i, c.exportHistory))
            continue;
    }
    return c;
}

bool EnvironmentSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool DisplayAvailable(const CommandLine& options) {
    return options.platform || EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") ||
           EnvironmentSet("WAYLAND_DISPLAY");
}

std::optional<std::string> QtX11Display(const CommandLine& options) {
    std::optional<std::string> platform = options.platform;
    if (!platform && EnvironmentSet("QT_QPA_PLATFORM")) platform = std::getenv("QT_QPA_PLATFORM");
    if (platform ? !platform->starts_with("xcb") : EnvironmentSet("WAYLAND_DISPLAY")) return std::nullopt;
    if (options.display && !options.display->empty()) return options.display;
    if (!EnvironmentSet("DISPLAY")) return std::nullopt;
    return std::getenv("DISPLAY");
}

}  // namespace fuwa
