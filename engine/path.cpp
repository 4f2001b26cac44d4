#include "path.h"

#include <algorithm>

namespace fuwa::path {

namespace {

// The presses a key is judged by: never fewer than it needs to count at all.
std::uint64_t Window(const Target& target) { return std::max(target.recentPresses, target.leastPresses); }

// "0.5秒", "1.25秒", "2秒".
std::string Seconds(std::uint32_t ms) {
    std::string text = std::to_string(ms / 1000);
    if (std::uint32_t rest = ms % 1000; rest != 0) {
        std::string digits = std::to_string(1000 + rest).substr(1);
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return text + "秒";
}

}  // namespace

Standing Stand(std::uint32_t hits, std::uint64_t totalMs, std::uint32_t misses, const Target& target) {
    Standing s{hits, misses, totalMs};
    const std::uint64_t presses = s.presses();
    const std::uint64_t percent = std::min<std::uint32_t>(target.accuracyPercent, 100);
    // Whole numbers, so that a key exactly on the target has reached it.
    const bool enough = presses >= target.leastPresses;
    const bool quick = hits > 0 && totalMs <= std::uint64_t{target.meanMs} * hits;
    const bool sure = presses > 0 && 100 * std::uint64_t{hits} >= percent * presses;
    s.reached = enough && quick && sure;
    if (s.reached) {
        s.percent = 100;
        return s;
    }
    double near = 1;
    if (!enough) near = std::min(near, double(presses) / target.leastPresses);
    if (!quick) near = std::min(near, hits == 0 ? 0.0 : double(target.meanMs) * hits / double(totalMs));
    if (!sure) near = std::min(near, presses == 0 ? 0.0 : double(100 - percent) * presses / (100.0 * misses));
    s.percent = std::min(99, static_cast<int>(near * 100));
    return s;
}

Walk::Walk(const Target& target) : target_(target) {}

void Walk::addHistory(std::span<const KeyPresses> rows) {
    std::vector<KeyPresses> sorted(rows.begin(), rows.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const KeyPresses& a, const KeyPresses& b) { return a.drill < b.drill; });
    for (auto from = sorted.begin(); from != sorted.end();) {
        const auto to =
            std::find_if(from, sorted.end(), [&](const KeyPresses& k) { return k.drill != from->drill; });
        addDrill({from, to});
        from = to;
    }
}

void Walk::addDrill(std::span<const KeyPresses> drill) {
    bool pressed = false;
    for (const KeyPresses& k : drill) {
        const std::size_t place = PlaceOf(k.key);
        if (place == kKeyCount || k.hits + std::uint64_t{k.misses} == 0) continue;
        pressed = true;
        std::vector<Sums>& recent = recent_[place];
        recent.push_back({k.hits, k.misses, k.totalMs});
        // The oldest drill goes once the newer ones hold the presses without it.
        std::uint64_t presses = 0;
        for (const Sums& s : recent) presses += std::uint64_t{s.hits} + s.misses;
        while (recent.size() > 1 &&
               presses - recent.front().hits - recent.front().misses >= Window(target_)) {
            presses -= std::uint64_t{recent.front().hits} + recent.front().misses;
            recent.erase(recent.begin());
        }
    }
    if (!pressed) return;
    recorded_ = true;
    if (unlocked_ < kKeyCount && allReached()) ++unlocked_;
}

void Walk::keepUnlocked(std::size_t count) { unlocked_ = std::clamp(count, unlocked_, kKeyCount); }

Standing Walk::standing(std::size_t place) const {
    Sums sums;
    for (const Sums& s : recent_[place]) {
        sums.hits += s.hits;
        sums.misses += s.misses;
        sums.totalMs += s.totalMs;
    }
    return Stand(sums.hits, sums.totalMs, sums.misses, target_);
}

bool Walk::allReached() const {
    for (std::size_t place = 0; place < unlocked_; ++place)
        if (!standing(place).reached) return false;
    return true;
}

Progress Walk::progress() const {
    Progress p;
    p.unlocked = unlocked_;
    p.recorded = recorded_;
    for (std::size_t place = 0; place < kKeyCount; ++place) p.keys[place] = standing(place);
    // On a tie the later key: the one learnt most recently.
    for (std::size_t place = 0; place < unlocked_; ++place)
        if (p.keys[place].percent <= p.keys[p.furthest].percent) p.furthest = place;
    return p;
}

std::string Describe(const Progress& progress, const Target& target) {
    // Nothing recorded and nothing unlocked beyond the first keys.
    const bool beginning = !progress.recorded && progress.unlocked == kFirstKeys.size();
    std::string keys;
    for (std::size_t place = 0; place < progress.unlocked; ++place) {
        if (!keys.empty()) keys += ' ';
        keys += kOrder[place];
        const Standing& s = progress.keys[place];
        if (!beginning && !s.reached) keys += "(" + std::to_string(s.percent) + "％)";
    }
    const std::string goal = "目標：1キー" + Seconds(target.meanMs) + "以内・正解率" +
                             std::to_string(std::min<std::uint32_t>(target.accuracyPercent, 100)) + "％以上";
    const char next = progress.next();
    const std::string nextLine =
        next != '\0' ? std::string("次のキー：") + next + "　" + goal : "すべてのキーが使えます　" + goal;
    if (beginning)
        return "はじめのキー：" + keys + "\r\n" + nextLine +
               "\r\n練習を記録すると、目標に届くたびにキーが増えます";
    const Standing& most = progress.keys[progress.furthest];
    const std::string last = most.reached ? std::string("どのキーも目標に届いています")
                                          : std::string(1, progress.practisedMost()) + " を多めに出題します";
    return "使えるキー：" + keys + "\r\n" + nextLine + "\r\n" + last;
}

}  // namespace fuwa::path
