// The sums SQLite works out for the history window, the weak-keys drill and
// the romaji drill: the file at a glance, drills by period, keys and kana
// units over a span.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "romaji.h"
#include "store.h"
#include "store_impl.h"

namespace fuwa::history {

namespace {

// Periods in local time as the drills were kept: no time zone is applied, so
// a drill stays in the day it was made on. Days are grouped as the mode's
// index orders them; a time that does not read gives a period of none,
// dropped whole.
std::string PeriodSql(const PeriodFilter& filter, int version) {
    const bool byDay = filter.granularity != Granularity::Drill && filter.granularity != Granularity::Hour;
    const char* start = filter.granularity == Granularity::Drill ? "strftime('%Y-%m-%d %H:%M:%S', local_time)"
                        : filter.granularity == Granularity::Hour
                            ? "strftime('%Y-%m-%d %H:00:00', local_time)"
                            : "substr(local_time, 1, 10) || ' 00:00:00'";
    const std::string by = std::string(byDay ? "substr(local_time, 1, 10)" : "start") + ", mode, layout" +
                           (filter.granularity == Granularity::Drill ? ", id" : "");
    std::string sql = std::string("SELECT ") + start +
                      " AS start, mode, layout, count(*), avg(accuracy), count(chars_per_minute), "
                      "avg(chars_per_minute), max(chars_per_minute), count(nullif(key_hits, 0)), "
                      "avg(key_total_ms * 1.0 / nullif(key_hits, 0)), sum(key_hits), sum(key_total_ms) "
                      "FROM " +
                      (version < 2 ? kDrillsOfVersion1 : "drill") + " WHERE 1";
    // Without a time, every drill: read in the table's order rather than
    // through the time index.
    if (!filter.since.empty()) sql += " AND local_time >= ?1";
    if (filter.mode) sql += " AND mode = ?2";
    return sql + " GROUP BY " + by +
           (byDay ? " HAVING julianday(start) IS NOT NULL" : " HAVING start IS NOT NULL") + " ORDER BY " + by;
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
    return p;
}

// A key sum is one of the spans below, which give the rows `key_rows (key,
// hits, ms, misses)` and `wrong_rows (key, typed, n)`, then this: the rows
// summed by key, with the most frequent wrong key of each (the first of its
// wrong keys by count, then by code).
constexpr std::string_view kSumByKey = R"sql(
sums AS (SELECT key, sum(hits) AS hits, sum(ms) AS ms, sum(misses) AS misses FROM key_rows GROUP BY key),
wrong AS (SELECT key, typed, sum(n) AS n FROM wrong_rows GROUP BY key, typed),
ranked AS (SELECT key, typed, n, row_number() OVER (PARTITION BY key ORDER BY n DESC, typed) AS place
  FROM wrong)
SELECT sums.key, hits, ms, misses, ranked.typed, ranked.n FROM sums
  LEFT JOIN ranked ON ranked.key = sums.key AND ranked.place = 1 ORDER BY sums.key
)sql";

// ?1 layout: the last drill written on it, its keys by their primary keys;
// ?2 the romaji drill, which has no keys to show.
constexpr std::string_view kLastDrillKeys = R"sql(
WITH span AS (SELECT id FROM drill WHERE layout = ?1 AND mode <> ?2 ORDER BY id DESC LIMIT 1),
key_rows AS (SELECT k.key, k.hits, k.total_ms AS ms, k.misses
  FROM span JOIN drill_key AS k ON k.drill_id = span.id),
wrong_rows AS (SELECT w.key, w.typed, w.count AS n FROM span JOIN drill_key_wrong AS w ON w.drill_id = span.id),
)sql";

// ?1 layout: every day of it, from the day tables.
constexpr std::string_view kAllDaysKeys = R"sql(
WITH key_rows AS (SELECT key, hits, total_ms AS ms, misses FROM day_key WHERE layout = ?1),
wrong_rows AS (SELECT key, typed, count AS n FROM day_key_wrong WHERE layout = ?1),
)sql";

// ?1 layout, since ?2, which falls on day ?3 (its first ten characters),
// whose times all lie below ?4: the whole days after it from the day
// tables, and that day's drills from ?2 on by the layout's index.
constexpr std::string_view kSinceDaysKeys = R"sql(
WITH span AS (SELECT id FROM drill
  WHERE layout = ?1 AND local_time >= ?2 AND local_time < ?4 AND substr(local_time, 1, 10) = ?3),
key_rows AS (SELECT key, hits, total_ms AS ms, misses FROM day_key WHERE layout = ?1 AND day > ?3
  UNION ALL SELECT k.key, k.hits, k.total_ms, k.misses FROM span JOIN drill_key AS k ON k.drill_id = span.id),
wrong_rows AS (SELECT key, typed, count AS n FROM day_key_wrong WHERE layout = ?1 AND day > ?3
  UNION ALL SELECT w.key, w.typed, w.count FROM span JOIN drill_key_wrong AS w ON w.drill_id = span.id),
)sql";

// ?1 layout, since ?2 (empty: all): the keys of every drill in the span. For
// a file that could not be upgraded and so has no day tables.
constexpr std::string_view kSinceDrillsKeys = R"sql(
WITH span AS (SELECT id FROM drill WHERE layout = ?1 AND local_time >= ?2),
key_rows AS (SELECT k.key, k.hits, k.total_ms AS ms, k.misses
  FROM span JOIN drill_key AS k ON k.drill_id = span.id),
wrong_rows AS (SELECT w.key, w.typed, w.count AS n FROM span JOIN drill_key_wrong AS w ON w.drill_id = span.id),
)sql";

// Joins the pieces into one statement at compile time, so that each span
// reads as a fixed statement with no string built at run time.
template <const std::string_view&... Pieces>
constexpr auto JoinSql() {
    std::array<char, (Pieces.size() + ... + 1)> sql{};
    char* at = sql.data();
    ((at = std::copy(Pieces.begin(), Pieces.end(), at)), ...);
    return sql;
}

constexpr auto kLastDrillSql = JoinSql<kLastDrillKeys, kSumByKey>();
constexpr auto kAllDaysSql = JoinSql<kAllDaysKeys, kSumByKey>();
constexpr auto kSinceDaysSql = JoinSql<kSinceDaysKeys, kSumByKey>();
constexpr auto kSinceDrillsSql = JoinSql<kSinceDrillsKeys, kSumByKey>();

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

KeySum KeySumOf(const Stmt& st) {
    KeySum k;
    k.key = static_cast<char>(st.integer(0));
    k.hits = static_cast<std::uint64_t>(st.integer(1));
    k.totalMs = static_cast<std::uint64_t>(st.integer(2));
    k.misses = static_cast<std::uint64_t>(st.integer(3));
    if (!st.isNull(4) && st.integer(5) > 0) {
        k.mostWrong = static_cast<char>(st.integer(4));
        k.mostWrongCount = static_cast<std::uint64_t>(st.integer(5));
    }
    return k;
}

void AddKeySums(Stmt& st, std::vector<KeySum>& out) {
    while (st.step()) out.push_back(KeySumOf(st));
}

// The span's keys in a file of `version`: the day tables where the file has
// them (from version 3), and that day's drills when the span starts within
// a day; the drills themselves otherwise.
void ReadKeys(const Db& db, int version, const KeySpan& span, std::vector<KeySum>& out) {
    const std::int64_t layout = span.layout;
    if (span.lastDrillOnly) {
        Stmt st(db, kLastDrillSql.data());
        st.bind(1, layout).bind(2, std::int64_t{kModeKana});
        return AddKeySums(st, out);
    }
    if (version >= 3 && span.since.empty()) {
        Stmt st(db, kAllDaysSql.data());
        st.bind(1, layout);
        return AddKeySums(st, out);
    }
    if (version >= 3) {
        const std::string day = DayOf(db, span.since);
        if (const std::optional<std::string> dayEnd = PrefixEnd(day)) {
            Stmt st(db, kSinceDaysSql.data());
            st.bind(1, layout).bind(2, span.since).bind(3, day).bind(4, *dayEnd);
            return AddKeySums(st, out);
        }
    }
    Stmt st(db, kSinceDrillsSql.data());
    st.bind(1, layout).bind(2, span.since);
    AddKeySums(st, out);
}

// ?1 since (empty: all), ?2 the romaji drill's mode: the units of those
// drills on both layouts, the drills found through the index by mode.
constexpr const char* kUnitSums = R"sql(
SELECT u.unit, sum(u.hits), sum(u.total_ms), sum(u.misses)
  FROM drill JOIN drill_unit AS u ON u.drill_id = drill.id
  WHERE drill.mode = ?2 AND drill.local_time >= ?1
  GROUP BY u.unit ORDER BY u.unit
)sql";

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
        Stmt st(db, PeriodSql(filter, version).c_str());
        if (!filter.since.empty()) st.bind(1, filter.since);
        if (filter.mode) st.bind(2, std::int64_t{*filter.mode});
        while (st.step()) out.push_back(PeriodOf(st));
    });
    if (!ok) out.clear();
    return out;
}

std::vector<KeySum> Store::keys(const KeySpan& span) {
    std::vector<KeySum> out;
    const bool ok = impl_->read([&](const Db& db, int version) { ReadKeys(db, version, span, out); });
    if (!ok) out.clear();
    return out;
}

std::vector<UnitSum> Store::units(const UnitSpan& span) {
    std::vector<UnitSum> out;
    const bool ok = impl_->read([&](const Db& db, int version) {
        if (version < 4) return;  // read as it is: from before the units
        Stmt st(db, kUnitSums);
        st.bind(1, span.since);
        st.bind(2, std::int64_t{kModeKana});
        while (st.step())
            out.push_back({st.text(0), static_cast<std::uint64_t>(st.integer(1)),
                           static_cast<std::uint64_t>(st.integer(2)),
                           static_cast<std::uint64_t>(st.integer(3))});
    });
    if (!ok) out.clear();
    return out;
}

}  // namespace fuwa::history
