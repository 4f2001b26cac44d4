// The menu's choices kept from one start to the next: an INI file in the
// user's configuration folder, written whenever OK starts a drill or a guide
// with other choices than it holds.
#pragma once

#include <filesystem>
#include <optional>

#include "practice.h"

namespace fuwa {

class MenuMemory final : public ChoiceListener {
public:
    // An empty path keeps nothing.
    explicit MenuMemory(std::filesystem::path file);

    // The choices the file holds. The design's when there is no file yet;
    // also when it cannot be read or holds anything but three valid
    // choices, and then one line on standard error says so.
    MenuChoice read();
    // Writes the choices unless the file holds them already. A file that
    // cannot be written costs one line on standard error, the first time.
    void choiceMade(const MenuChoice& choice) override;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::optional<MenuChoice> stored_;  // what the file is known to hold
    bool writeReported_ = false;
};

}  // namespace fuwa
