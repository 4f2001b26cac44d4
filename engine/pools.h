// The keys each mode asks, on each keyboard.
#pragma once

#include <span>
#include <string_view>

#include "items.h"

namespace fuwa {

// The characters a mode drills on a layout (0 = Japanese JIS, anything else =
// English US); empty for a mode that asks no keys and for unknown modes. A key
// twice in a pool is drawn twice as often.
std::string_view PoolFor(int mode, int layout);

// The items a mode draws from on a layout, as many times each as the pool
// holds them: the keys of PoolFor, every kana unit, or the path's keys; empty
// for the guide and for unknown modes.
std::span<const ItemId> PoolItems(int mode, int layout);

}  // namespace fuwa
