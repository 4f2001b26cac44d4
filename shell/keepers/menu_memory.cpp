#include "menu_memory.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <cstdio>
#include <string>
#include <system_error>

namespace fuwa {

namespace {

const QString kMode = QStringLiteral("menu/mode");
const QString kKeyboard = QStringLiteral("menu/keyboard");
const QString kSound = QStringLiteral("menu/sound");

QString ToQPath(const std::filesystem::path& p) { return QString::fromStdString(p.string()); }

void Say(const char* what, const std::filesystem::path& file) {
    std::fprintf(stderr, "fuwarin: %s: %s\n", what, file.c_str());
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

MenuMemory::MenuMemory(std::filesystem::path file) : file_(std::move(file)) {}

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
    // Each must be a whole number: a missing or damaged value makes none.
    const auto number = [&s](const QString& key) {
        bool ok = false;
        const int n = s.value(key).toInt(&ok);
        return ok ? n : -1;
    };
    const MenuChoice c{number(kMode), number(kKeyboard), number(kSound)};
    if (!IsValidChoice(c)) {
        Say("メニューの選択に範囲外の値があるので使いません / the menu's choices are out of range, ignored",
            file_);
        return {};
    }
    stored_ = c;
    return c;
}

void MenuMemory::choiceMade(const MenuChoice& choice) {
    if (file_.empty() || stored_ == choice) return;
    // The first choice of all finds no folder yet.
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    // A new file: what a damaged one held would otherwise stay, and with it
    // the error of reading it.
    if (std::filesystem::is_regular_file(file_, ec)) std::filesystem::remove(file_, ec);
    if (!CannotBeFollowed(file_)) {
        QSettings s(ToQPath(file_), QSettings::IniFormat);
        s.clear();
        s.setValue(kMode, choice.mode);
        s.setValue(kKeyboard, choice.layout);
        s.setValue(kSound, choice.sound);
        s.sync();
        if (s.status() == QSettings::NoError) {
            stored_ = choice;
            return;
        }
    }
    if (writeReported_) return;
    writeReported_ = true;
    Say("メニューの選択を保存できません / cannot save the menu's choices", file_);
}

}  // namespace fuwa
