#include "years.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>

#include "modes.h"
#include "store.h"

namespace fuwa::bench {

namespace fs = std::filesystem;

history::DrillRecord YearsDrill(int n) {
    static const std::string pool = "1234567890-^\\qwertyuiop@[asdfghjkl;:]zxcvbnm,./";
    history::DrillRecord r;
    const int day = n / 20, slot = n % 20;
    std::tm tm{};
    tm.tm_year = 2021 - 1900;
    tm.tm_mday = 1 + day;
    tm.tm_hour = 8 + slot / 3;
    tm.tm_min = slot % 3 * 20;
    tm.tm_isdst = -1;
    r.localTime = history::LocalTime(std::mktime(&tm), history::kLocalTimeFormat);
    // The row drills, all rows and the exam in turn.
    constexpr int kTurns[] = {mode::NumberRow, mode::UpperRow, mode::HomeRow,
                              mode::LowerRow,  mode::AllRows,  mode::Exam};
    r.mode = kTurns[n % 6];
    r.layout = n / 7 % 2;
    r.questions = 60;
    r.misses = 8;
    r.spaces = 1;
    r.accuracy = 88.0 + n % 10;
    if (r.mode == mode::Exam) {
        r.charsPerMinute = 80 + n % 40;
        r.grade = "三級";
    }
    std::string keys;
    for (std::size_t i = 0; keys.size() < 20; ++i) {
        const char c = pool[(static_cast<std::size_t>(n) * 7 + i * 5) % pool.size()];
        if (keys.find(c) == std::string::npos) keys += c;
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        history::ItemRecord k;
        k.item = std::string(1, keys[i]);
        k.hits = 3;
        k.totalMs = 3 * (300 + static_cast<std::uint32_t>((n + static_cast<int>(i)) % 200));
        if (i % 5 < 2) {
            k.misses = 1;
            k.wrong[keys[(i + 1) % keys.size()]] = 1;
        }
        r.items.push_back(k);
    }
    return r;
}

std::string WriteYears(const std::vector<int>& sizes, const std::function<fs::path(int)>& fileOf) {
    const fs::path shm = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string made = (shm / "fuwa-bench-years-XXXXXX").string();
    if (!mkdtemp(made.data())) return "cannot make a folder in " + shm.string();
    std::string problem;
    {
        const fs::path source = fs::path(made) / "history.sqlite3";
        history::Store maker(source);
        int written = 0;
        for (const int size : sizes) {
            for (; written < size && problem.empty(); ++written) {
                history::DrillRecord r = YearsDrill(written);
                if (!maker.add(r)) problem = maker.message();
            }
            std::error_code ec;
            if (problem.empty())
                fs::copy_file(source, fileOf(size), fs::copy_options::overwrite_existing, ec);
            if (ec) problem = "cannot copy the file of " + std::to_string(size) + " drills: " + ec.message();
            if (!problem.empty()) break;
        }
    }
    std::error_code ec;
    fs::remove_all(made, ec);
    return problem;
}

}  // namespace fuwa::bench
