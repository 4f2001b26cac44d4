#include "menu_memory.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

namespace fuwa {

namespace {

const QString kMode = QStringLiteral("menu/mode");
const QString kKeyboard = QStringLiteral("menu/keyboard");
const QString kSound = QStringLiteral("menu/sound");
const QString kSpellings = QStringLiteral("romaji/spellings");
// How far the path had come, which the program keeps: a stricter target set
// later judges the history again, and must not lock a key it opened.
const QString kPathUnlocked = QStringLiteral("path/unlocked");

// The path's target: the file's key, the range taken, and where it goes.
struct TargetLine {
    const char* key;
    std::uint32_t least, most;
    std::uint32_t& (*field)(path::Target& target);
};
constexpr TargetLine kTargetLines[] = {
    {"path/targetMs", 100, 5000, [](path::Target& t) -> std::uint32_t& { return t.meanMs; }},
    {"path/accuracy", 50, 100, [](path::Target& t) -> std::uint32_t& { return t.accuracyPercent; }},
};

QString ToQPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

void Say(const char* what, const std::filesystem::path& file) {
    std::fprintf(stderr, "fuwarin: %s: %s\n", what, file.c_str());
}

// Only a text can be spellings: QSettings would make a list of one with a
// comma, and anything of a value of its own kind.
reading::Choices ReadSpellings(const QSettings& s) {
    const QVariant v = s.value(kSpellings);
    if (v.typeId() != QMetaType::QString) return {};
    return reading::Choices::Parse(v.toString().toStdString());
}

// A link to no file, or round in a loop: QSettings would read it as an empty
// file, silently.
bool LeadsNowhere(const std::filesystem::path& file) {
    std::error_code ec;
    return !std::filesystem::exists(std::filesystem::status(file, ec));
}

// A link whose end cannot be found (a loop, a folder on the way that cannot
// be searched): QSettings would put a new file in the link's place.
bool CannotBeFollowed(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::status(file, ec).type() == std::filesystem::file_type::none;
}

}  // namespace

MenuMemory::MenuMemory(std::filesystem::path file) : file_(std::move(file)) { writer_.setMaxThreadCount(1); }

MenuMemory::~MenuMemory() { writer_.waitForDone(); }

MenuChoice MenuMemory::read() {
    std::error_code ec;
    if (file_.empty() ||
        std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found)
        return {};
    const QSettings s(ToQPath(file_), QSettings::IniFormat);
    if (LeadsNowhere(file_) || s.status() != QSettings::NoError) {
        Say("メニューの選択を読めないので使いません / cannot read the menu's choices, ignored", file_);
        return {};
    }
    spellings_ = ReadSpellings(s);
    std::vector<std::pair<QString, QVariant>> pathLines = readTarget(s);
    // A file the learner began with the path's target has no choices yet.
    const bool targetOnly =
        !pathLines.empty() && !s.contains(kMode) && !s.contains(kKeyboard) && !s.contains(kSound);
    // Only the program writes it: anything else is no count of keys.
    bool counted = false;
    const uint unlocked = s.value(kPathUnlocked).toString().toUInt(&counted);
    pathKept_ = counted && unlocked <= path::kKeyCount ? unlocked : 0;
    {
        std::lock_guard lock(keptMutex_);
        kept_.spellings = spellings_.text();
        kept_.path = std::move(pathLines);
        kept_.pathUnlocked = pathKept_;
    }
    // Each must be a whole number: a missing or damaged value makes none.
    const auto number = [&s](const QString& key) {
        bool ok = false;
        const int n = s.value(key).toInt(&ok);
        return ok ? n : -1;
    };
    if (targetOnly) return {};
    const MenuChoice c{number(kMode), number(kKeyboard), number(kSound)};
    if (!IsValidChoice(c)) {
        Say("メニューの選択に範囲外の値があるので使いません / the menu's choices are out of range, ignored",
            file_);
        return {};
    }
    stored_ = c;
    std::lock_guard lock(keptMutex_);
    kept_.menu = c;
    return c;
}

std::vector<std::pair<QString, QVariant>> MenuMemory::readTarget(const QSettings& s) {
    std::vector<std::pair<QString, QVariant>> lines;
    for (const TargetLine& line : kTargetLines) {
        const QString key = QString::fromLatin1(line.key);
        if (!s.contains(key)) continue;
        const QVariant v = s.value(key);
        lines.emplace_back(key, v);
        bool ok = false;
        const uint n = v.typeId() == QMetaType::QString ? v.toString().toUInt(&ok) : 0;
        if (ok && n >= line.least && n <= line.most) {
            line.field(target_) = n;
            continue;
        }
        std::fprintf(
            stderr,
            "fuwarin: %s は %u から %u までの整数でないので使いません / %s must be a whole number from "
            "%u to %u, ignored: %s\n",
            line.key, line.least, line.most, line.key, line.least, line.most, file_.c_str());
    }
    return lines;
}

void MenuMemory::listenTo(PracticeEngine& engine, DrillListener* next) {
    engine_ = &engine;
    next_ = next;
    engine.prompts().setChoices(spellings_);
    engine.setPathTarget(target_);
    engine.setPathKept(pathKept_);
    engine.setChoiceListener(this);
    engine.setDrillListener(this);
}

void MenuMemory::choiceMade(const MenuChoice& choice) {
    if (file_.empty() || stored_ == choice) return;
    {
        std::lock_guard lock(keptMutex_);
        kept_.menu = choice;
    }
    if (write()) stored_ = choice;
}

void MenuMemory::drillEnded(history::DrillRecord record) {
    if (next_ != nullptr) next_->drillEnded(std::move(record));
    if (engine_ != nullptr) keep(engine_->prompts().choices(), engine_->pathToKeep());
}

void MenuMemory::keep(const reading::Choices& choices, std::size_t pathUnlocked) {
    std::string text = choices.text();
    {
        std::lock_guard lock(keptMutex_);
        if (kept_.spellings == text && pathUnlocked <= kept_.pathUnlocked) return;
        kept_.spellings = std::move(text);
        kept_.pathUnlocked = std::max(kept_.pathUnlocked, pathUnlocked);
    }
    if (!file_.empty()) writer_.start([this] { write(); });
}

void MenuMemory::waitForWrites() { writer_.waitForDone(); }

// Either thread; each write takes what is kept when it begins, so the last
// write holds the last choices and spellings, whichever came first.
bool MenuMemory::write() {
    std::lock_guard fileLock(fileMutex_);
    Contents c;
    {
        std::lock_guard lock(keptMutex_);
        c = kept_;
    }
    // The first choice of all finds no folder yet.
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // A new file: what a damaged one held would otherwise stay, and with it
    // the error of reading it.
    if (std::filesystem::is_regular_file(file_, ec)) std::filesystem::remove(file_, ec);
    if (!CannotBeFollowed(file_)) {
        QSettings s(ToQPath(file_), QSettings::IniFormat);
        s.clear();
        s.setValue(kMode, c.menu.mode);
        s.setValue(kKeyboard, c.menu.layout);
        s.setValue(kSound, c.menu.sound);
        if (!c.spellings.empty()) s.setValue(kSpellings, QString::fromStdString(c.spellings));
        for (const auto& [key, value] : c.path) s.setValue(key, value);
        if (c.pathUnlocked > 0) s.setValue(kPathUnlocked, QString::number(c.pathUnlocked));
        s.sync();
        if (s.status() == QSettings::NoError) return true;
    }
    if (!writeReported_) {
        writeReported_ = true;
        Say("メニューの選択とローマ字のつづりを保存できません / cannot save the menu's choices and spellings",
            file_);
    }
    return false;
}

}  // namespace fuwa
