// The sums SQLite works out for the history window and for the drills dealt
// from the history: the file at a glance, drills by period, items over a span.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "item_tables.h"
#include "mode_lists.h"
#include "modes.h"
#include "store.h"
#include "store_impl.h"

namespace fuwa::history {

namespace {

// Periods in local time as the drills were kept: no time zone is applied, so
// a drill stays in the day it was made on. Days are grouped as the mode's
// index orders them; a time that does not read gives a period of none,
// dropped whole. A statement is one piece of each array below, chosen by the
// filter and the file's version.
enum PeriodStart : std::size_t { kByDrill, kByHour, kByDay, kPeriodStarts };
constexpr std::array<std::string_view, kPeriodStarts> kPeriodStart{
    "SELECT strftime('%Y-%m-%d %H:%M:%S', local_time)",
    "SELECT strftime('%Y-%m-%d %H:00:00', local_time)",
    "SELECT substr(local_time, 1, 10) || ' 00:00:00'",
};
constexpr std::string_view kPeriodSums =
    " AS start, mode, layout, count(*), avg(accuracy), count(chars_per_minute), avg(chars_per_minute), "
    "max(chars_per_minute), count(nullif(key_hits, 0)), avg(key_total_ms * 1.0 / nullif(key_hits, 0)), "
    "sum(key_hits), sum(key_total_ms), count(keys_per_minute), avg(keys_per_minute) FROM ";
// The drills, of this version or of an older one read as it is.
enum PeriodDrills : std::size_t { kDrillsNow, kDrillsBefore5, kDrillsOf1, kPeriodDrillKinds };
constexpr std::array<std::string_view, kPeriodDrillKinds> kPeriodDrills{"drill", kDrillsBeforeVersion5,
                                                                        kDrillsOfVersion1};
// Without a time, every drill: read in the table's order rather than
// through the time index. ?1 the time, ?2 the mode.
constexpr std::array<std::string_view, 2> kPeriodSince{" WHERE 1", " WHERE local_time >= ?1"};
constexpr std::array<std::string_view, 2> kPeriodMode{"", " AND mode = ?2"};
constexpr std::array<std::string_view, kPeriodStarts> kPeriodGroups{
    " GROUP BY start, mode, layout, id HAVING start IS NOT NULL ORDER BY start, mode, layout, id",
    " GROUP BY start, mode, layout HAVING start IS NOT NULL ORDER BY start, mode, layout",
    " GROUP BY substr(local_time, 1, 10), mode, layout HAVING julianday(start) IS NOT NULL "
    "ORDER BY substr(local_time, 1, 10), mode, layout",
};

template <std::size_t Start, std::size_t Drills, std::size_t Since, std::size_t Mode>
constexpr auto kPeriodSql = JoinSql<kPeriodStart[Start], kPeriodSums, kPeriodDrills[Drills],
                                    kPeriodSince[Since], kPeriodMode[Mode], kPeriodGroups[Start]>();

// Every case, at (start * drill kinds + drills) * 4 + since * 2 + mode.
template <std::size_t... I>
constexpr auto PeriodStatements(std::index_sequence<I...>) {
    return std::array<const char*, sizeof...(I)>{
        kPeriodSql<I / 4 / kPeriodDrillKinds, I / 4 % kPeriodDrillKinds, I / 2 % 2, I % 2>.data()...};
}
constexpr auto kPeriodStatements =
    PeriodStatements(std::make_index_sequence<std::size_t{kPeriodStarts} * kPeriodDrillKinds * 4>());

const char* PeriodStatement(const PeriodFilter& filter, int version) {
    const std::size_t start = filter.granularity == Granularity::Drill  ? kByDrill
                              : filter.granularity == Granularity::Hour ? kByHour
                                                                        : kByDay;
    const std::size_t drills = version < 2                     ? kDrillsOf1
                               : version < kKeysPerMinuteSince ? kDrillsBefore5
                                                               : kDrillsNow;
    return kPeriodStatements[(start * kPeriodDrillKinds + drills) * 4 + (filter.since.empty() ? 0 : 2) +
                             (filter.mode ? 1 : 0)];
}

PeriodSum PeriodOf(const Stmt& st) {
    PeriodSum p;
    p.start = st.text(0);
    p.mode = static_cast<int>(st.integer(1));
    p.layout = static_cast<int>(st.integer(2));
    p.drills = st.integer(3);
    p.meanAccuracy = st.real(4);
    p.exams = st.integer(5);
    p.meanCharsPerMinute = st.real(6);
    p.bestCharsPerMinute = static_cast<std::int32_t>(st.integer(7));
    p.timedDrills = st.integer(8);
    p.meanMs = st.real(9);
    p.hits = static_cast<std::uint64_t>(st.integer(10));
    p.totalMs = static_cast<std::uint64_t>(st.integer(11));
    p.speedDrills = st.integer(12);
    p.meanKeysPerMinute = st.real(13);
    return p;
}

// A list of parameters "?2, ?3, ..." of `Count` modes from ?First on, which a
// statement binds to modes of the table (mode_lists.h), so that its text
// holds no mode.
struct ParameterText {
    std::array<char, 64> text{};
    std::size_t size = 0;
    constexpr std::string_view view() const { return {text.data(), size}; }
};
template <int First, std::size_t Count>
constexpr ParameterText ParameterList() {
    static_assert(First + Count < 100 && Count * 4 < ParameterText{}.text.size());
    ParameterText list;
    for (std::size_t i = 0; i < Count; ++i) {
        if (i) list.text[list.size++] = ',', list.text[list.size++] = ' ';
        list.text[list.size++] = '?';
        const int n = First + static_cast<int>(i);
        if (n >= 10) list.text[list.size++] = static_cast<char>('0' + n / 10);
        list.text[list.size++] = static_cast<char>('0' + n % 10);
    }
    return list;
}

template <std::size_t N>
void BindModes(Stmt& st, int first, const std::array<int, N>& modes) {
    for (std::size_t i = 0; i < N; ++i) st.bind(first + static_cast<int>(i), std::int64_t{modes[i]});
}

// The modes that record kana units, from ?2 on.
constexpr int kFirstModeParameter = 2;
constexpr ParameterText kUnitModeList = ParameterList<kFirstModeParameter, kUnitModes.size()>();
constexpr std::string_view kUnitModeParameters = kUnitModeList.view();
void BindUnitModes(Stmt& st) { BindModes(st, kFirstModeParameter, kUnitModes); }

// The best characters a minute of each mode that gives its speed, from ?1
// on, found through the index by mode.
constexpr ParameterText kTimedModeList = ParameterList<1, kTimedModes.size()>();
constexpr std::string_view kBestsHead =
    "SELECT mode, max(chars_per_minute) FROM drill WHERE chars_per_minute IS NOT NULL AND mode IN (";
constexpr std::string_view kTimedModeParameters = kTimedModeList.view();
constexpr std::string_view kBestsTail = ") GROUP BY mode ORDER BY mode";
constexpr auto kBestsSql = JoinSql<kBestsHead, kTimedModeParameters, kBestsTail>();

// An item sum is one of the spans below, which give the rows `item_rows
// (item, hits, ms, misses)` and `wrong_rows (item, typed, n)`, then this: the
// rows summed by item, with the most frequent wrong key of each (the first of
// its wrong keys by count, then by code).
constexpr std::string_view kSumByItem = R"sql(
sums AS (SELECT item, sum(hits) AS hits, sum(ms) AS ms, sum(misses) AS misses FROM item_rows GROUP BY item),
wrong AS (SELECT item, typed, sum(n) AS n FROM wrong_rows GROUP BY item, typed),
ranked AS (SELECT item, typed, n, row_number() OVER (PARTITION BY item ORDER BY n DESC, typed) AS place
  FROM wrong)
SELECT sums.item, hits, ms, misses, ranked.typed, ranked.n FROM sums
  LEFT JOIN ranked ON ranked.item = sums.item AND ranked.place = 1 ORDER BY sums.item
)sql";

// ?1 layout: the last drill written on it that records keys, its keys by
// their primary keys; ?2 on the modes that record units instead.
constexpr std::string_view kLastDrillKeysHead = R"sql(
WITH span AS (SELECT id FROM drill WHERE layout = ?1 AND mode NOT IN ()sql";
constexpr std::string_view kLastDrillKeysTail = R"sql() ORDER BY id DESC LIMIT 1),
)sql";

// The keys of the drills in `span`.
constexpr std::string_view kKeysOfSpan = R"sql(
item_rows AS (SELECT k.key AS item, k.hits, k.total_ms AS ms, k.misses
  FROM span JOIN drill_key AS k ON k.drill_id = span.id),
wrong_rows AS (SELECT w.key AS item, w.typed, w.count AS n
  FROM span JOIN drill_key_wrong AS w ON w.drill_id = span.id),
)sql";

// ?1 layout: every day of it, from the day tables.
constexpr std::string_view kAllDaysKeys = R"sql(
WITH item_rows AS (SELECT key AS item, hits, total_ms AS ms, misses FROM day_key WHERE layout = ?1),
wrong_rows AS (SELECT key AS item, typed, count AS n FROM day_key_wrong WHERE layout = ?1),
)sql";

// ?1 layout, since ?2, which falls on day ?3 (its first ten characters),
// whose times all lie below ?4: the whole days after it from the day
// tables, and that day's drills from ?2 on by the layout's index.
constexpr std::string_view kSinceDaysKeys = R"sql(
WITH span AS (SELECT id FROM drill
  WHERE layout = ?1 AND local_time >= ?2 AND local_time < ?4 AND substr(local_time, 1, 10) = ?3),
item_rows AS (SELECT key AS item, hits, total_ms AS ms, misses FROM day_key WHERE layout = ?1 AND day > ?3
  UNION ALL SELECT k.key, k.hits, k.total_ms, k.misses FROM span JOIN drill_key AS k ON k.drill_id = span.id),
wrong_rows AS (SELECT key AS item, typed, count AS n FROM day_key_wrong WHERE layout = ?1 AND day > ?3
  UNION ALL SELECT w.key, w.typed, w.count FROM span JOIN drill_key_wrong AS w ON w.drill_id = span.id),
)sql";

// ?1 layout, since ?2 (empty: all): the keys of every drill in the span. For
// a file that could not be upgraded and so has no day tables.
constexpr std::string_view kSinceDrillsKeys = R"sql(
WITH span AS (SELECT id FROM drill WHERE layout = ?1 AND local_time >= ?2),
)sql";

// The drills of the modes that record units, from ?2 on: the last one written,
// or (?1) those since a time (empty: all), on both layouts, found through the
// index by mode.
constexpr std::string_view kUnitDrillsHead = R"sql(
WITH span AS (SELECT id FROM drill WHERE mode IN ()sql";
constexpr std::string_view kLastDrillUnitsTail = R"sql() ORDER BY id DESC LIMIT 1),
)sql";
constexpr std::string_view kSinceDrillsUnitsTail = R"sql() AND local_time >= ?1),
)sql";
// Their units.
constexpr std::string_view kUnitsOfSpan = R"sql(
item_rows AS (SELECT u.unit AS item, u.hits, u.total_ms AS ms, u.misses
  FROM span JOIN drill_unit AS u ON u.drill_id = span.id),
wrong_rows AS (SELECT w.unit AS item, w.typed, w.count AS n
  FROM span JOIN drill_unit_wrong AS w ON w.drill_id = span.id),
)sql";

constexpr auto kLastDrillKeysSql =
    JoinSql<kLastDrillKeysHead, kUnitModeParameters, kLastDrillKeysTail, kKeysOfSpan, kSumByItem>();
constexpr auto kAllDaysKeysSql = JoinSql<kAllDaysKeys, kSumByItem>();
constexpr auto kSinceDaysKeysSql = JoinSql<kSinceDaysKeys, kSumByItem>();
constexpr auto kSinceDrillsKeysSql = JoinSql<kSinceDrillsKeys, kKeysOfSpan, kSumByItem>();
constexpr auto kLastDrillUnitsSql =
    JoinSql<kUnitDrillsHead, kUnitModeParameters, kLastDrillUnitsTail, kUnitsOfSpan, kSumByItem>();
constexpr auto kSinceDrillsUnitsSql =
    JoinSql<kUnitDrillsHead, kUnitModeParameters, kSinceDrillsUnitsTail, kUnitsOfSpan, kSumByItem>();

// The least string above every string that begins with `prefix`; none when
// it is empty or all 0xFF bytes.
std::optional<std::string> PrefixEnd(std::string prefix) {
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
    if (prefix.empty()) return std::nullopt;
    prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    return prefix;
}

// The first ten characters of `since`, as SQLite cuts a drill's day.
std::string DayOf(const Db& db, const std::string& since) {
    Stmt cut(db, "SELECT substr(?1, 1, 10)");
    cut.bind(1, since);
    return cut.step() ? cut.text(0) : std::string();
}

void AddSums(Stmt& st, const ItemTables& tables, std::vector<ItemSum>& out) {
    while (st.step()) {
        ItemSum s;
        s.item = ItemAt(st, 0, tables);
        s.hits = static_cast<std::uint64_t>(st.integer(1));
        s.totalMs = static_cast<std::uint64_t>(st.integer(2));
        s.misses = static_cast<std::uint64_t>(st.integer(3));
        if (!st.isNull(4) && st.integer(5) > 0) {
            s.mostWrong = static_cast<char>(st.integer(4));
            s.mostWrongCount = static_cast<std::uint64_t>(st.integer(5));
        }
        out.push_back(std::move(s));
    }
}

// The span's keys in a file of `version`: the day tables where the file has
// them (from version 3), and that day's drills when the span starts within
// a day; the drills themselves otherwise.
void ReadKeys(const Db& db, int version, const ItemSpan& span, std::vector<ItemSum>& out) {
    const ItemTables& keys = TablesOf(ItemKind::Key);
    const std::int64_t layout = span.layout;
    if (span.lastDrillOnly) {
        Stmt st(db, kLastDrillKeysSql.data());
        st.bind(1, layout);
        BindUnitModes(st);
        return AddSums(st, keys, out);
    }
    if (version >= 3 && span.since.empty()) {
        Stmt st(db, kAllDaysKeysSql.data());
        st.bind(1, layout);
        return AddSums(st, keys, out);
    }
    if (version >= 3) {
        const std::string day = DayOf(db, span.since);
        if (const std::optional<std::string> dayEnd = PrefixEnd(day)) {
            Stmt st(db, kSinceDaysKeysSql.data());
            st.bind(1, layout).bind(2, span.since).bind(3, day).bind(4, *dayEnd);
            return AddSums(st, keys, out);
        }
    }
    Stmt st(db, kSinceDrillsKeysSql.data());
    st.bind(1, layout).bind(2, span.since);
    AddSums(st, keys, out);
}

// The span's units, none in a file from before them.
void ReadUnits(const Db& db, int version, const ItemSpan& span, std::vector<ItemSum>& out) {
    const ItemTables& units = TablesOf(ItemKind::Unit);
    if (version < units.since) return;
    Stmt st(db, span.lastDrillOnly ? kLastDrillUnitsSql.data() : kSinceDrillsUnitsSql.data());
    if (!span.lastDrillOnly) st.bind(1, span.since);
    BindUnitModes(st);
    AddSums(st, units, out);
}

}  // namespace

Overview Store::overview() {
    Overview o;
    impl_->read([&](const Db& db, int) {
        // The first and last time each read from an end of the time index,
        // passing over any that cannot be read as a time.
        Stmt all(db,
                 "SELECT (SELECT count(*) FROM drill), "
                 "(SELECT local_time FROM drill WHERE julianday(local_time) IS NOT NULL "
                 "ORDER BY local_time LIMIT 1), "
                 "(SELECT local_time FROM drill WHERE julianday(local_time) IS NOT NULL "
                 "ORDER BY local_time DESC LIMIT 1)");
        if (all.step()) {
            o.drills = all.integer(0);
            o.firstTime = all.text(1);
            o.lastTime = all.text(2);
        }
        Stmt last(db, "SELECT id, local_time, mode, layout FROM drill ORDER BY id DESC LIMIT 1");
        if (last.step()) {
            o.lastId = last.integer(0);
            o.lastWrittenTime = last.text(1);
            o.lastMode = static_cast<int>(last.integer(2));
            o.lastLayout = static_cast<int>(last.integer(3));
        }
    });
    return o;
}

std::vector<PeriodSum> Store::periods(const PeriodFilter& filter) {
    std::vector<PeriodSum> out;
    const bool ok = impl_->read([&](const Db& db, int version) {
        Stmt st(db, PeriodStatement(filter, version));
        if (!filter.since.empty()) st.bind(1, filter.since);
        if (filter.mode) st.bind(2, std::int64_t{*filter.mode});
        while (st.step()) out.push_back(PeriodOf(st));
    });
    if (!ok) out.clear();
    return out;
}

std::vector<ModeBest> Store::bests() {
    std::vector<ModeBest> out;
    const bool ok = impl_->read([&](const Db& db, int) {
        Stmt st(db, kBestsSql.data());
        BindModes(st, 1, kTimedModes);
        while (st.step())
            out.push_back({static_cast<int>(st.integer(0)), static_cast<std::int32_t>(st.integer(1))});
    });
    if (!ok) out.clear();
    return out;
}

std::vector<ItemSum> Store::sums(const ItemSpan& span) {
    std::vector<ItemSum> out;
    const bool ok = impl_->read([&](const Db& db, int version) {
        if (span.kind == ItemKind::Key)
            ReadKeys(db, version, span, out);
        else
            ReadUnits(db, version, span, out);
    });
    if (!ok) out.clear();
    return out;
}

std::vector<DrillItem> Store::drillItems(int mode, ItemKind kind) {
    std::vector<DrillItem> out;
    const ItemTables& tables = TablesOf(kind);
    const bool ok = impl_->read([&](const Db& db, int version) {
        if (version < tables.since) return;
        Stmt st(db, tables.readItemsOfMode);
        st.bind(1, std::int64_t{mode});
        while (st.step())
            out.push_back({st.integer(0), ItemAt(st, 1, tables), static_cast<std::uint64_t>(st.integer(2)),
                           static_cast<std::uint64_t>(st.integer(3)),
                           static_cast<std::uint64_t>(st.integer(4))});
    });
    if (!ok) out.clear();
    return out;
}

}  // namespace fuwa::history
