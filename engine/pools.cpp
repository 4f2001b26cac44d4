#include "pools.h"

#include <array>

#include "modes.h"
#include "path.h"
#include "romaji.h"

namespace fuwa {

namespace {

// Japanese JIS rows; the number row and the lower row both end in the key
// that types a backslash, so the all-rows pool holds it twice.
constexpr std::string_view kJaRows[] = {"1234567890-^\\", "qwertyuiop@[", "asdfghjkl;:]", "zxcvbnm,./\\"};
constexpr std::string_view kJaAll = "1234567890-^\\qwertyuiop@[asdfghjkl;:]zxcvbnm,./\\";
constexpr std::string_view kEnRows[] = {"`1234567890-=", "qwertyuiop[]", "asdfghjkl;'\\", "zxcvbnm,./"};
constexpr std::string_view kEnAll = "`1234567890-=qwertyuiop[]asdfghjkl;'\\zxcvbnm,./";

// The rows of KeyRows::Number to KeyRows::All, on one keyboard.
constexpr std::array<std::string_view, 5> kJaPools{kJaRows[0], kJaRows[1], kJaRows[2], kJaRows[3], kJaAll};
constexpr std::array<std::string_view, 5> kEnPools{kEnRows[0], kEnRows[1], kEnRows[2], kEnRows[3], kEnAll};

constexpr std::size_t kLongestPool = 64;
struct ItemPool {
    std::array<ItemId, kLongestPool> items{};
    std::size_t size = 0;
};

constexpr ItemPool ItemsOfKeys(std::string_view keys) {
    ItemPool pool;
    for (char c : keys) pool.items[pool.size++] = KeyItem(c);
    return pool;
}
constexpr auto ItemPools(const std::array<std::string_view, 5>& pools) {
    std::array<ItemPool, 5> out{};
    for (std::size_t i = 0; i < pools.size(); ++i) out[i] = ItemsOfKeys(pools[i]);
    return out;
}
constexpr auto kJaItems = ItemPools(kJaPools);
constexpr auto kEnItems = ItemPools(kEnPools);

constexpr auto kEveryUnit = [] {
    std::array<ItemId, romaji::kUnitCount> units{};
    for (std::size_t u = 0; u < units.size(); ++u) units[u] = static_cast<ItemId>(u);
    return units;
}();

constexpr auto kPathItems = [] {
    std::array<ItemId, path::kKeyCount> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = KeyItem(path::kOrder[i]);
    return keys;
}();

// The index of a mode's rows in the pools above; none for no keys.
constexpr int RowsIndex(const Mode* m) {
    return m == nullptr || m->asks != Asks::Keys
               ? -1
               : static_cast<int>(m->keys) - static_cast<int>(KeyRows::Number);
}

}  // namespace

std::string_view PoolFor(int mode, int layout) {
    const int rows = RowsIndex(ModeOf(mode));
    if (rows < 0) return {};
    return (layout == 0 ? kJaPools : kEnPools)[static_cast<std::size_t>(rows)];
}

std::span<const ItemId> PoolItems(int mode, int layout) {
    const Mode* m = ModeOf(mode);
    // A drill of kana, words or sentences counts by kana unit.
    if (m != nullptr && m->items == ItemKind::Unit && m->asks != Asks::Nothing) return kEveryUnit;
    // The path's keys, the same on either keyboard.
    if (m != nullptr && m->asks == Asks::Path) return kPathItems;
    const int rows = RowsIndex(m);
    if (rows < 0) return {};
    const ItemPool& pool = (layout == 0 ? kJaItems : kEnItems)[static_cast<std::size_t>(rows)];
    return {pool.items.data(), pool.size};
}

}  // namespace fuwa
