// The table printed at the end.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "program_bench.h"

namespace program_bench {

namespace {

// Pads to a width in characters, not bytes (the labels hold arrows and dashes).
std::string Pad(const std::string& text, std::size_t width, bool right = false) {
    std::size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xc0) != 0x80;
    const std::string fill(width > chars ? width - chars : 0, ' ');
    return right ? fill + text : text + fill;
}

// One column's figure in a row: a value, the range it comes from and how
// many measures it has; no value prints as a dash.
struct Cell {
    std::string value = "—", range;
    std::size_t n = 0;
};

std::string Format(const char* fmt, double x) {
    char b[64];
    std::snprintf(b, sizeof b, fmt, x);
    return b;
}

Cell Median(const Series& s, const char* fmt) {
    if (s.empty()) return {};
    if (s.v.size() == 1) return {Format(fmt, s.q(0.5)), "", 1};
    return {Format(fmt, s.q(0.5)), Format(fmt, s.q(0)) + "–" + Format(fmt, s.q(1)), s.v.size()};
}

Cell Quantile(const Series& s, double q, const char* fmt) {
    if (s.empty()) return {};
    return {Format(fmt, s.q(q)), "", s.v.size()};
}

Cell Over(const Series& s, double limit) {
    if (s.empty()) return {};
    const auto n = std::count_if(s.v.begin(), s.v.end(), [&](double x) { return x > limit; });
    return {std::to_string(n), "", s.v.size()};
}

Cell Sum(const Series& s) {
    if (s.empty()) return {};
    double total = 0;
    for (double x : s.v) total += x;
    return {Format("%.0f", total), "", s.v.size()};
}

constexpr std::size_t kLabel = 56;

}  // namespace

void Bench::report() {
    std::vector<const Column*> columns;
    for (const Column& c : programs_) columns.push_back(&c);
    for (const Column& c : peers_) columns.push_back(&c);
    auto row = [&](const std::string& what, const std::function<Cell(const Figures&)>& cell,
                   bool always = false) {
        std::string line = Pad(what, kLabel);
        bool any = false;
        for (const Column* c : columns) {
            const Cell x = cell(c->f);
            any = any || x.n > 0;
            line += " " + Pad(x.value, 9, true) + "  " + Pad(x.range, 13) +
                    Pad(x.n ? std::to_string(x.n) : "", 4, true);
        }
        if (any || always) std::printf("%s\n", line.c_str());
    };
    using SeriesOf = Series Figures::*;
    auto rowMedian = [&](const std::string& what, SeriesOf s, const char* fmt) {
        row(what, [&](const Figures& f) { return Median(f.*s, fmt); });
    };
    std::printf("\ncolumns:");
    for (const Column* c : columns) std::printf(" %s = %s;", c->name.c_str(), c->path.c_str());
    std::string head = "\n" + Pad("measure: Median, min–max, n", kLabel);
    for (const Column* c : columns)
        head += " " + Pad(c->name, 9, true) + "  " + Pad("min–max", 13) + Pad("n", 4, true);
    std::printf("%s\n", head.c_str());
    char note[160];
    rowMedian("process start → splash painted (ms)", &Figures::splash, "%.1f");
    rowMedian("process start → menu painted (ms)", &Figures::menu, "%.1f");
    rowMedian("first start in an empty HOME → first window (ms)", &Figures::firstStart, "%.1f");
    rowMedian("memory at the menu, tune open: resident (MiB)", &Figures::rssMenu, "%.1f");
    rowMedian("  anonymous (RssAnon) (MiB)", &Figures::anonMenu, "%.1f");
    rowMedian("  proportional (Pss) (MiB)", &Figures::pssMenu, "%.1f");
    rowMedian("memory at the idle menu, device asleep: anonymous (MiB)", &Figures::anonIdle, "%.1f");
    rowMedian("  proportional (Pss) (MiB)", &Figures::pssIdle, "%.1f");
    rowMedian("  on a first start, tune rendered: anonymous (MiB)", &Figures::anonRendered, "%.1f");
    rowMedian("    proportional (Pss) (MiB)", &Figures::pssRendered, "%.1f");
    std::snprintf(note, sizeof note, "memory after %d keys: resident (MiB)", opt_.keys);
    rowMedian(note, &Figures::rssKeys, "%.1f");
    rowMedian("  anonymous (RssAnon) (MiB)", &Figures::anonKeys, "%.1f");
    rowMedian("  proportional (Pss) (MiB)", &Figures::pssKeys, "%.1f");
    std::snprintf(note, sizeof note, "CPU at the idle menu, %.0f s (s)", opt_.idleS);
    rowMedian(note, &Figures::cpuIdle, "%.2f");
    rowMedian("  context switches per second", &Figures::wakeIdle, "%.1f");
    std::snprintf(note, sizeof note, "CPU during a drill, no key, %.0f s (s)", opt_.drillS);
    rowMedian(note, &Figures::cpuDrill, "%.2f");
    rowMedian("  context switches per second", &Figures::wakeDrill, "%.1f");
    std::snprintf(note, sizeof note, "CPU while typing %.0f keys/s (%% of a core)", opt_.typingRate);
    rowMedian(note, &Figures::cpuTyping, "%.2f");
    rowMedian("  context switches per second", &Figures::wakeTyping, "%.1f");
    rowMedian("threads at the idle menu", &Figures::threads, "%.0f");
    rowMedian("key → framebuffer, median of each run (ms)", &Figures::latencyRunMedian, "%.2f");
    rowMedian("key → framebuffer, all keys (ms)", &Figures::latency, "%.2f");
    row("  95th percentile (ms)", [](const Figures& f) { return Quantile(f.latency, 0.95, "%.2f"); });
    rowMedian("  a wrong key → the miss drawn, all keys (ms)", &Figures::missLatency, "%.2f");
    row("    95th percentile (ms)", [](const Figures& f) { return Quantile(f.missLatency, 0.95, "%.2f"); });
    if (!opt_.probe.empty()) {
        rowMedian("  step-by-step drill: key → framebuffer, all keys (ms)", &Figures::pathLatency, "%.2f");
        row("    95th percentile (ms)",
            [](const Figures& f) { return Quantile(f.pathLatency, 0.95, "%.2f"); });
        rowMedian("  romaji drill: key → framebuffer, all keys (ms)", &Figures::kanaLatency, "%.2f");
        row("    95th percentile (ms)",
            [](const Figures& f) { return Quantile(f.kanaLatency, 0.95, "%.2f"); });
        rowMedian("  word drill: key → framebuffer, all keys (ms)", &Figures::wordLatency, "%.2f");
        row("    95th percentile (ms)",
            [](const Figures& f) { return Quantile(f.wordLatency, 0.95, "%.2f"); });
        rowMedian("  sentence drill: key → framebuffer, all keys (ms)", &Figures::sentenceLatency, "%.2f");
        row("    95th percentile (ms)",
            [](const Figures& f) { return Quantile(f.sentenceLatency, 0.95, "%.2f"); });
    }
    rowMedian("key → click written by SDL's disk driver (ms)", &Figures::click, "%.2f");
    row("  95th percentile (ms)", [](const Figures& f) { return Quantile(f.click, 0.95, "%.2f"); });
    row("  keys whose click came over 12 ms after", [](const Figures& f) { return Over(f.click, 12); });
    if (opt_.firstKeys > 0) {
        std::printf("%s\n", ("keyboard guide, PulseAudio (null sink; " + pulseSetting() + ")" +
                             (pulseMissing_.empty() ? std::string(":") : ": not measured: " + pulseMissing_))
                                .c_str());
        if (pulseMissing_.empty()) {
            rowMedian("  first key after 5 s of silence: key → screen (ms)", &Figures::firstScreen, "%.2f");
            rowMedian("    steady keys 250 ms apart: key → screen (ms)", &Figures::steadyScreen, "%.2f");
            rowMedian("  first key after 5 s of silence: key → click (ms)", &Figures::firstClick, "%.2f");
            rowMedian("    steady keys 250 ms apart: key → click (ms)", &Figures::steadyClick, "%.2f");
            for (int i = 0; i < 2; ++i) {
                std::printf("a drill with the tune, PulseAudio (null sink), %s:\n",
                            i == 0 ? "played from its rendering" : "rendered live by FluidSynth");
                std::snprintf(note, sizeof note, "  CPU, no key, %.0f s (s)", opt_.drillS);
                row(note, [i](const Figures& f) { return Median(f.tuneCpu[i], "%.2f"); });
                row("    context switches per second",
                    [i](const Figures& f) { return Median(f.tuneWake[i], "%.1f"); });
                row("    the PulseAudio server's CPU meanwhile (s)",
                    [i](const Figures& f) { return Median(f.tuneServerCpu[i], "%.2f"); });
                std::snprintf(note, sizeof note, "  CPU while typing %.0f keys/s (%% of a core)",
                              opt_.typingRate);
                row(note, [i](const Figures& f) { return Median(f.tuneTyping[i], "%.2f"); });
                row("  underruns PulseAudio reported while it played, all runs",
                    [i](const Figures& f) { return Sum(f.tuneUnderruns[i]); });
                row("    before its first sound (silence only), all runs",
                    [i](const Figures& f) { return Sum(f.tuneStartUnderruns[i]); });
                row("  latency PulseAudio set for its stream (ms)",
                    [i](const Figures& f) { return Median(f.tuneLatency[i], "%.2f"); });
            }
        }
    }
    for (std::size_t k = 0; k < std::size(kHistoryDrills); ++k) {
        using SizesOf = std::array<Series, 4> Figures::*;
        auto rowOf = [&](const std::string& what, SizesOf s) {
            row(what, [&](const Figures& f) { return Median((f.*s)[k], "%.1f"); });
        };
        std::snprintf(note, sizeof note, "start → history window painted, %d drills (ms)", kHistoryDrills[k]);
        rowOf(note, &Figures::historyMs);
        rowOf("  resident memory (MiB)", &Figures::historyRss);
        rowOf("  anonymous (RssAnon) (MiB)", &Figures::historyAnon);
        rowOf("  proportional (Pss) (MiB)", &Figures::historyPss);
        std::snprintf(note, sizeof note, "fuwarin --export-history, %d drills (ms)", kHistoryDrills[k]);
        rowOf(note, &Figures::exportMs);
        rowOf("  peak resident memory (MiB)", &Figures::exportPeak);
    }
    for (const Column* c : columns)
        for (const std::string& why : c->failures)
            std::printf("%s %s\n", Pad(c->name + " failed", kLabel).c_str(), why.c_str());

    std::printf("\n");
    for (const Column& c : programs_) {
        const Figures& f = c.f;
        if (!f.click.empty())
            std::printf(
                "%s: the disk driver's period %.2f ms; the click's first sample %.0f frames into its buffer "
                "(Median)\n",
                c.name.c_str(), f.clickPeriod, f.clickOffset.q(0.5));
        if (f.clickBadSilence || f.clickMissing)
            std::printf(
                "%s: disk driver clicks left out: %d with sound before the key, %d not found in the stream\n",
                c.name.c_str(), f.clickBadSilence, f.clickMissing);
        if (f.guideClickMissing)
            std::printf("%s: keyboard guide keys whose click never reached the null sink: %d\n",
                        c.name.c_str(), f.guideClickMissing);
    }
    if (!calibrationWrite_.empty())
        std::printf(
            "the guide's click is timed when its first non-zero sample, after 20 ms of silence, reaches this "
            "bench's "
            "recorder of the null sink's monitor (1 ms fragments). The path's own delay: a 1 ms click "
            "written by "
            "this bench into a stream of its own with a 1 ms buffer reached it %.2f ms after the write "
            "(Median; "
            "%.2f–%.2f, %zu clicks), %.2f ms after PulseAudio's own account of when it would play\n",
            calibrationWrite_.q(0.5), calibrationWrite_.q(0), calibrationWrite_.q(1),
            calibrationWrite_.v.size(), calibrationPlayback_.q(0.5));
    if (!opt_.probe.empty())
        std::printf(
            "the step-by-step drill from the start of its path, as every start has a history of its own: the "
            "kana "
            "of its first keys (a i u e o n) in the box, each typed as its guide shows\n");
    if (misses_) std::printf("wrong keys typed while learning the box's characters: %d\n", misses_);
    if (bareDrill_)
        std::printf(
            "bare drill: a Qt window whose 17-row bar steps every 30 ms and whose key puts a character in a "
            "box, "
            "beside an SDL device of 512 frames playing a tone, measured after each round of the programs; "
            "the "
            "least a drill can cost here\n");
    if (!peers_.empty())
        std::printf(
            "beside the programs, first window and memory 3 s after it: the Qt label program's window stands "
            "where "
            "the splash does, the others' is any change on the screen\n");
    if (!opt_.tipp10.empty())
        std::printf(
            "TIPP10: memory and idle CPU at its lesson window, its keys in lesson 1 over a region of the "
            "box's size "
            "centred on the character to type\n");
}

}  // namespace program_bench
