// The table of modes and the items they ask: what every other part of the
// program learns a mode from.
#include <set>

#include "engine_harness.h"
#include "modes.h"

namespace fuwa::test {
namespace {

// Which modes need the history read when they are chosen, and what each asks
// and records: the rules the recorder, the store and the menu rely on.
TEST(Modes, TheTableSaysWhatEachModeAsksRecordsAndReads) {
    struct Case {
        int mode;
        Asks asks;
        ItemKind items;
        bool exam, readsHistory;
    };
    const Case cases[] = {
        {mode::NumberRow, Asks::Keys, ItemKind::Key, false, false},
        {mode::UpperRow, Asks::Keys, ItemKind::Key, false, false},
        {mode::HomeRow, Asks::Keys, ItemKind::Key, false, false},
        {mode::LowerRow, Asks::Keys, ItemKind::Key, false, false},
        {mode::AllRows, Asks::Keys, ItemKind::Key, false, false},
        {mode::Exam, Asks::Keys, ItemKind::Key, true, false},
        {mode::Guide, Asks::Nothing, ItemKind::Key, false, false},
        {mode::WeakKeys, Asks::Keys, ItemKind::Key, false, true},
        {mode::Kana, Asks::KanaUnits, ItemKind::Unit, false, true},
        {mode::Words, Asks::Words, ItemKind::Unit, false, true},
        {mode::Sentences, Asks::Sentences, ItemKind::Unit, false, true},
        {mode::Path, Asks::Path, ItemKind::Key, false, true},
    };
    ASSERT_EQ(std::size(cases), kModes.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(kModes[std::size_t(c.mode)].name);
        EXPECT_EQ(ModeOf(c.mode)->asks, c.asks);
        EXPECT_EQ(ItemsOf(c.mode), c.items);
        EXPECT_EQ(IsExam(c.mode), c.exam);
        EXPECT_EQ(ReadsHistory(c.mode), c.readsHistory);
        EXPECT_EQ(IsTimed(c.mode), c.asks == Asks::Words || c.asks == Asks::Sentences);
        EXPECT_EQ(DealsFromHistory(c.mode), c.readsHistory && !IsTimed(c.mode));
        EXPECT_EQ(IsGuide(c.mode), c.asks == Asks::Nothing);
        EXPECT_EQ(kModeItems[std::size_t(c.mode)], kModes[std::size_t(c.mode)].name);
        // A mode of keys has keys on both keyboards; the others none.
        for (int layout : {0, 1}) {
            EXPECT_EQ(PoolFor(c.mode, layout).empty(), c.asks != Asks::Keys);
            EXPECT_EQ(PoolItems(c.mode, layout).empty(), c.asks == Asks::Nothing);
        }
    }
    // Indices a newer program or a damaged file may hold.
    for (int odd : {-1, kModeCount, 1000}) {
        EXPECT_EQ(ModeOf(odd), nullptr);
        EXPECT_FALSE(ReadsHistory(odd) || IsExam(odd) || IsGuide(odd));
        EXPECT_EQ(ItemsOf(odd), ItemKind::Key);
        EXPECT_TRUE(PoolFor(odd, 0).empty() && PoolItems(odd, 0).empty());
    }
    EXPECT_EQ(DealingMode(ItemKind::Key), mode::WeakKeys);
    EXPECT_EQ(DealingMode(ItemKind::Unit), mode::Kana);
}

// Every item of each kind has a name that leads back to it, and the pools'
// items are their keys.
TEST(Items, NamesAndNumbersGoBothWays) {
    for (ItemKind kind : kItemKinds) {
        std::set<std::string_view> names;
        for (std::size_t i = 0; i < ItemCount(kind); ++i) {
            const std::string_view name = ItemName(kind, i);
            ASSERT_FALSE(name.empty());
            EXPECT_TRUE(names.insert(name).second) << name;
            EXPECT_EQ(ItemIdOf(kind, name), std::optional<ItemId>(static_cast<ItemId>(i))) << name;
        }
        EXPECT_TRUE(ItemName(kind, ItemCount(kind)).empty());
        EXPECT_FALSE(ItemIdOf(kind, "unknown"));
        EXPECT_FALSE(ItemIdOf(kind, ""));
    }
    EXPECT_EQ(ItemCount(ItemKind::Key), 94u);
    EXPECT_EQ(ItemName(ItemKind::Key, 0), "!");
    EXPECT_EQ(ItemName(ItemKind::Unit, 0), romaji::Units()[0].kana);
    EXPECT_FALSE(ItemIdOf(ItemKind::Key, " "));
    EXPECT_FALSE(ItemIdOf(ItemKind::Key, "ab"));
    for (int layout : {0, 1}) {
        const std::string_view keys = PoolFor(mode::AllRows, layout);
        const auto items = PoolItems(mode::AllRows, layout);
        ASSERT_EQ(items.size(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(KeyOf(items[i]), keys[i]);
    }
}

}  // namespace
}  // namespace fuwa::test
