#include "command_line.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace fuwa {

namespace {

// Qt's own options, which QApplication takes out of the command line later:
// those that take a value, and those that stand alone.
constexpr std::string_view kQtWithValue[] = {"platform",
                                             "platformpluginpath",
                                             "platformtheme",
                                             "plugin",
                                             "qwindowgeometry",
                                             "qwindowicon",
                                             "qwindowtitle",
                                             "display",
                                             "geometry",
                                             "style",
                                             "stylesheet",
                                             "session",
                                             "name",
                                             "title",
                                             "visual"};
constexpr std::string_view kQtAlone[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

std::string Unknown(std::string_view arg) {
    return "fuwarin: 「" + std::string(arg) +
           "」というオプションはありません（fuwarin --help で使い方を表示します）" + " / unknown option '" +
           std::string(arg) + "' (see fuwarin --help)";
}

}  // namespace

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
    // One of Qt's: "-name", "--name", and for those with a value "-name VALUE"
    // or "-name=VALUE". Only -platform is kept, for what runs before Qt.
    auto qt = [&](std::string_view arg, int& i) {
        if (arg.starts_with("--")) arg.remove_prefix(1);
        if (arg.size() < 2 || arg[0] != '-') return false;
        arg.remove_prefix(1);
        if (std::find(std::begin(kQtAlone), std::end(kQtAlone), arg) != std::end(kQtAlone)) return true;
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        if (std::find(std::begin(kQtWithValue), std::end(kQtWithValue), name) == std::end(kQtWithValue))
            return false;
        std::string given;
        if (equals != std::string_view::npos)
            given = arg.substr(equals + 1);
        else if (i + 1 < argc)
            given = argv[++i];
        if (name == "platform") c.platform = given;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h")
            c.help = true;
        else if (arg == "--version")
            c.version = true;
        else if (arg == "--no-history")
            c.noHistory = true;
        else if (arg == "--history")
            c.history = true;
        else if (value("--export-history", arg, i, c.exportHistory) || qt(arg, i))
            continue;
        else if (c.error.empty())
            c.error = Unknown(arg);
    }
    return c;
}

std::string UsageText() {
    return R"(使い方: fuwarin [--no-history]
       fuwarin --history
       fuwarin --export-history ファイル
ふわりん先生: 全画面のタッチタイピング練習ソフトです。

  --no-history            この回の練習を記録しません
  --history               練習の記録のウィンドウを開きます
  --export-history ファイル すべての記録を CSV で書き出します（- なら標準出力。画面は要りません）
  --help, -h              この使い方を表示します
  --version               名前と版を表示します

記録: ~/.local/share/fuwarin/history.sqlite3（XDG_DATA_HOME があればその下の fuwarin/）
キャッシュ（書き出した曲）: ~/.cache/fuwarin/（XDG_CACHE_HOME があればその下の fuwarin/）
メニューの選択: ~/.config/fuwarin/fuwarin.conf（XDG_CONFIG_HOME があればその下の fuwarin/）

Usage: fuwarin [--no-history]
       fuwarin --history
       fuwarin --export-history FILE
Fuwarin Sensei (ふわりん先生): a full-screen touch-typing tutor.

  --no-history            play without recording anything this time
  --history               open the window of the drills' history
  --export-history FILE   write every record as CSV (- for standard output; no display needed)
  --help, -h              print this help
  --version               print the name and version

History: ~/.local/share/fuwarin/history.sqlite3 (fuwarin/ under XDG_DATA_HOME when set)
Cache (the rendered tune): ~/.cache/fuwarin/ (fuwarin/ under XDG_CACHE_HOME when set)
Menu choices: ~/.config/fuwarin/fuwarin.conf (fuwarin/ under XDG_CONFIG_HOME when set)
)";
}

std::string VersionText() { return "fuwarin (ふわりん先生) " FUWA_VERSION "\n"; }

bool EnvironmentSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool DisplayAvailable(const CommandLine& options) {
    return options.platform || EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") ||
           EnvironmentSet("WAYLAND_DISPLAY");
}

}  // namespace fuwa
