// The pair of tables each kind of item is kept in, drill by drill: the items
// asked, and what was typed instead. Keys are kept by their codes, kana units
// by their text; the rows are alike otherwise, so one routine writes and reads
// either pair from the statements here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "items.h"
#include "sqlite.h"

namespace fuwa::history {

struct ItemTables {
    ItemKind kind;
    int since;    // the first version of the file that has them
    bool byCode;  // the item column holds a key's code rather than its name
    // ?1 the drill, ?2 the item, ?3 hits, ?4 total ms, ?5 misses.
    const char* insertItem;
    // ?1 the drill, ?2 the item, ?3 the code typed, ?4 how often.
    const char* insertWrong;
    // drill, item, hits, total ms, misses: by drill, then item.
    const char* readItems;
    // drill, item, code typed, how often: by drill, item, then code.
    const char* readWrong;
    // drill, item, hits, total ms, misses of the drills of mode ?1: by
    // drill, then item.
    const char* readItemsOfMode;
};

inline constexpr std::array<ItemTables, 2> kItemTables{{
    {ItemKind::Key, 1, true,
     "INSERT INTO drill_key (drill_id, key, hits, total_ms, misses) VALUES (?1, ?2, ?3, ?4, ?5)",
     "INSERT INTO drill_key_wrong (drill_id, key, typed, count) VALUES (?1, ?2, ?3, ?4)",
     "SELECT drill_id, key, hits, total_ms, misses FROM drill_key ORDER BY drill_id, key",
     "SELECT drill_id, key, typed, count FROM drill_key_wrong ORDER BY drill_id, key, typed",
     "SELECT drill_id, key, hits, total_ms, misses FROM drill_key "
     "WHERE drill_id IN (SELECT id FROM drill WHERE mode = ?1) ORDER BY drill_id, key"},
    {ItemKind::Unit, 4, false,
     "INSERT INTO drill_unit (drill_id, unit, hits, total_ms, misses) VALUES (?1, ?2, ?3, ?4, ?5)",
     "INSERT INTO drill_unit_wrong (drill_id, unit, typed, count) VALUES (?1, ?2, ?3, ?4)",
     "SELECT drill_id, unit, hits, total_ms, misses FROM drill_unit ORDER BY drill_id, unit",
     "SELECT drill_id, unit, typed, count FROM drill_unit_wrong ORDER BY drill_id, unit, typed",
     "SELECT drill_id, unit, hits, total_ms, misses FROM drill_unit "
     "WHERE drill_id IN (SELECT id FROM drill WHERE mode = ?1) ORDER BY drill_id, unit"},
}};

constexpr const ItemTables& TablesOf(ItemKind kind) {
    for (const ItemTables& t : kItemTables)
        if (t.kind == kind) return t;
    return kItemTables[0];
}
static_assert(TablesOf(ItemKind::Key).kind == ItemKind::Key &&
              TablesOf(ItemKind::Unit).kind == ItemKind::Unit);

// An item's name into its column, and back. Both orders agree: a key's code
// orders as its one byte does.
inline void BindItem(Stmt& st, int i, const ItemTables& tables, const std::string& item) {
    if (tables.byCode)
        st.bind(i, std::int64_t{static_cast<unsigned char>(item[0])});
    else
        st.bind(i, item);
}
inline std::string ItemAt(const Stmt& st, int col, const ItemTables& tables) {
    return tables.byCode ? std::string(1, static_cast<char>(st.integer(col))) : st.text(col);
}

}  // namespace fuwa::history
