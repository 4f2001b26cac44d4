#include "keyboard_check.h"

#include <cstdint>

#include "pools.h"

namespace fuwa {

void NoteFirstAnswer(FirstAnswers& answers, int layout, char asked, char32_t typed) {
    const bool japanese = layout == 0;
    for (std::size_t i = 0; i < kLayoutPairs.size(); ++i) {
        const LayoutPair p = kLayoutPairs[i];
        const char chosen = japanese ? p.japanese : p.english;
        const char other = japanese ? p.english : p.japanese;
        if (asked != chosen) continue;
        std::uint16_t* n = typed == static_cast<unsigned char>(chosen)  ? &answers.right[i]
                           : typed == static_cast<unsigned char>(other) ? &answers.otherLayout[i]
                                                                        : nullptr;
        if (n != nullptr && *n < UINT16_MAX) ++*n;
        return;
    }
}

std::string_view KeyboardHint(int mode, int layout, const FirstAnswers& answers) {
    if (PoolFor(mode, layout).empty()) return {};
    int right = 0, other = 0;
    for (std::uint16_t n : answers.right) right += n;
    for (std::uint16_t n : answers.otherLayout) other += n;
    if (other < 2 || other <= right) return {};
    return layout == 0 ? kSeemsEnglish : kSeemsJapanese;
}

}  // namespace fuwa
