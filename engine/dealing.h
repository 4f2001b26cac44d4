// Cards are dealt without putting back, so that within a deck every item
// comes up as often as its cards say and none is left out for long; never
// the item just asked while another is left.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform.h"

namespace fuwa {

// A deck is spent when it holds nothing but the item just asked.
template <class T>
bool IsSpent(const std::vector<T>& deck, T last) {
    return std::all_of(deck.begin(), deck.end(), [last](T card) { return card == last; });
}

// Takes one card other than `last` from a deck that is not spent.
template <class T>
T TakeCard(std::vector<T>& deck, T last, Random& random) {
    for (;;) {
        const std::size_t i = random.below(static_cast<std::uint32_t>(deck.size()));
        const T card = deck[i];
        if (card == last) continue;
        deck[i] = deck.back();
        deck.pop_back();
        return card;
    }
}

// The first item of a pool other than `last`; the first when there is none.
template <class T>
T AnyBut(std::span<const T> pool, T last) {
    const auto other = std::find_if(pool.begin(), pool.end(), [last](T item) { return item != last; });
    return other != pool.end() ? *other : pool.empty() ? last : pool.front();
}

}  // namespace fuwa
