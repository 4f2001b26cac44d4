#include "command_line.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdlib>

namespace fuwa {

namespace {

const QString kHelp = QStringLiteral("help"), kVersion = QStringLiteral("version"),
              kNoHistory = QStringLiteral("no-history"), kHistory = QStringLiteral("history"),
              kExport = QStringLiteral("export-history"), kPlatform = QStringLiteral("platform"),
              kDisplay = QStringLiteral("display");

// The name an argument gives an option, as QCommandLineParser reads it with
// single-dash words taken as long options (Qt's own are written so): without
// its dashes and without what follows '='.
QString OptionName(const QString& arg) {
    return (arg.startsWith(QLatin1String("--")) ? arg.mid(2) : arg.mid(1)).section(u'=', 0, 0);
}

bool IsOption(const QString& arg) { return arg.size() > 1 && arg.startsWith(u'-'); }

std::string NeedsFile() {
    return "fuwarin: --export-history にはファイル名が必要です / --export-history needs a file name";
}

std::string TakesNoValue(const QString& arg) {
    const std::string given = arg.toStdString(), name = arg.section(u'=', 0, 0).toStdString();
    return "fuwarin: 「" + given + "」: " + name +
           " は値をとりません（fuwarin --help で使い方を表示します） / '" + given + "': " + name +
           " takes no value (see fuwarin --help)";
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments, QtOptions qt) {
    QList<QCommandLineOption> options{QCommandLineOption(QStringList{QStringLiteral("h"), kHelp}),
                                      QCommandLineOption(kVersion), QCommandLineOption(kNoHistory),
                                      QCommandLineOption(kHistory),
                                      QCommandLineOption(kExport, {}, QStringLiteral("FILE"))};
    if (qt == QtOptions::Present)
        options << QCommandLineOption(kPlatform, {}, QStringLiteral("NAME"))
                << QCommandLineOption(kDisplay, {}, QStringLiteral("NAME"));
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options);
    // Its own complaints are in English and name no argument as given; ours
    // come from the walk below.
    parser.parse(arguments);

    CommandLine c;
    c.help = parser.isSet(kHelp);
    c.version = parser.isSet(kVersion);
    c.noHistory = parser.isSet(kNoHistory);
    c.history = parser.isSet(kHistory);
    // Given without a value (last on the line), an option is set with none.
    const auto last = [&](const QString& name) -> std::optional<std::string> {
        if (!parser.isSet(name)) return std::nullopt;
        const QStringList values = parser.values(name);
        return values.isEmpty() ? std::string() : values.last().toStdString();
    };
    c.exportHistory = last(kExport);
    if (c.exportHistory && c.exportHistory->empty()) c.error = NeedsFile();
    if (qt == QtOptions::Present) {
        c.platform = last(kPlatform);
        c.display = last(kDisplay);
    }

    // What the parser did not take, in the order given, and the program's
    // switches given a value ("--help=1"), walked by the parser's own rules:
    // an option with a value takes the next argument unless it has '=', and
    // after "--" all are arguments.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments[i];
        if (arg == QLatin1String("--")) {
            for (++i; i < arguments.size(); ++i) c.others.push_back(arguments[i].toStdString());
            break;
        }
        const QString name = IsOption(arg) ? OptionName(arg) : QString();
        const auto option = std::find_if(options.cbegin(), options.cend(), [&](const QCommandLineOption& o) {
            return o.names().contains(name);
        });
        if (option == options.cend())
            c.others.push_back(arg.toStdString());
        else if (!option->valueName().isEmpty())
            i += arg.contains(u'=') ? 0 : 1;
        else if (arg.contains(u'=') && c.error.empty())
            c.error = TakesNoValue(arg);
    }
    return c;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return ParseCommandLine(arguments, QtOptions::Present);
}

std::string RefusalText(const CommandLine& options) {
    if (options.others.empty()) return {};
    const std::string& arg = options.others.front();
    if (IsOption(QString::fromStdString(arg)))
        return "fuwarin: 「" + arg +
               "」というオプションはありません（fuwarin --help で使い方を表示します） / unknown option '" +
               arg + "' (see fuwarin --help)";
    return "fuwarin: 「" + arg +
           "」という引数はとりません（fuwarin --help で使い方を表示します） / unexpected argument '" + arg +
           "' (see fuwarin --help)";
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
  Qt のオプション（-platform 名前、-style 名前、-display 画面 など）は Qt に渡します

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
  Qt's own options (-platform NAME, -style NAME, -display DISPLAY, ...) are passed to Qt

History: ~/.local/share/fuwarin/history.sqlite3 (fuwarin/ under XDG_DATA_HOME when set)
Cache (the rendered tune): ~/.cache/fuwarin/ (fuwarin/ under XDG_CACHE_HOME when set)
Menu choices: ~/.config/fuwarin/fuwarin.conf (fuwarin/ under XDG_CONFIG_HOME when set)
)";
}

// As GNU programs give it: the name and version on the first line, the version
// after its last space; then who holds the copyright, and the licence.
std::string VersionText() {
    return std::string("fuwarin ") + FUWA_VERSION + "\n" +
           "Copyright (C) 2026-2027 Fuwarin Sensei developers\n"
           "ライセンス GPLv3（ソースは MIT）。無保証です。 / License GPLv3 (the source: MIT). There is NO "
           "WARRANTY.\n";
}

bool EnvironmentSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool DisplayAvailable(const CommandLine& options) {
    return options.platform || options.display || EnvironmentSet("QT_QPA_PLATFORM") ||
           EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

}  // namespace fuwa
