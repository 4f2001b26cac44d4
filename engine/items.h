// What a drill asks, one item at a time: a key of the keyboard, or a kana
// unit of the romaji drill. Each kind numbers its items from 0, and names
// each as the history keeps it: a key by its one character, a unit by its
// kana in UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace fuwa {

enum class ItemKind : std::uint8_t { Key, Unit };
inline constexpr std::array<ItemKind, 2> kItemKinds{ItemKind::Key, ItemKind::Unit};

// An item's number within its kind; every kind has fewer than 256 items.
using ItemId = std::uint8_t;

// The keys drilled are the printable ASCII characters.
inline constexpr int kFirstKeyCode = 33, kLastKeyCode = 126;
inline constexpr std::size_t kKeyCount = kLastKeyCode - kFirstKeyCode + 1;

// How many items a kind has.
std::size_t ItemCount(ItemKind kind);
// An item's name; empty for one out of range.
std::string_view ItemName(ItemKind kind, std::size_t item);
// The item a name stands for, if any.
std::optional<ItemId> ItemIdOf(ItemKind kind, std::string_view name);

// A key's item and back.
constexpr bool IsDrilledKey(char32_t c) { return c >= kFirstKeyCode && c <= kLastKeyCode; }
constexpr ItemId KeyItem(char key) {
    return static_cast<ItemId>(static_cast<unsigned char>(key) - kFirstKeyCode);
}
constexpr char KeyOf(ItemId item) { return static_cast<char>(item + kFirstKeyCode); }

}  // namespace fuwa
