#include "items.h"

#include "romaji.h"

namespace fuwa {

namespace {

// Every key's name, so that one can be handed out as a view of one character.
constexpr auto kKeyNames = [] {
    std::array<char, kKeyCount> names{};
    for (std::size_t i = 0; i < kKeyCount; ++i) names[i] = static_cast<char>(kFirstKeyCode + int(i));
    return names;
}();

}  // namespace

std::size_t ItemCount(ItemKind kind) { return kind == ItemKind::Key ? kKeyCount : romaji::kUnitCount; }

std::string_view ItemName(ItemKind kind, std::size_t item) {
    if (item >= ItemCount(kind)) return {};
    if (kind == ItemKind::Key) return {&kKeyNames[item], 1};
    return romaji::Units()[item].kana;
}

std::optional<ItemId> ItemIdOf(ItemKind kind, std::string_view name) {
    if (kind == ItemKind::Key) {
        if (name.size() == 1 && IsDrilledKey(static_cast<unsigned char>(name[0]))) return KeyItem(name[0]);
        return std::nullopt;
    }
    const auto units = romaji::Units();
    for (std::size_t u = 0; u < units.size(); ++u)
        if (units[u].kana == name) return static_cast<ItemId>(u);
    return std::nullopt;
}

}  // namespace fuwa
