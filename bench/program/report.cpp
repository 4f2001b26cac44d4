// The table printed at the end.
#include <algorithm>
#include <cstdio>
#include <string>

#include "program_bench.h"

namespace program_bench {

namespace {

// Pads to a width in characters, not bytes (the labels hold arrows and dashes).
std::string pad(const std::string& text, std::size_t width, bool right = false) {
    std::size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xc0) != 0x80;
    const std::string fill(width > chars ? width - chars : 0, ' ');
    return right ? fill + text : text + fill;
}

std::string fig(const Series& s, const char* fmt) {
    if (s.empty()) return "—";
    char b[64];
    std::snprintf(b, sizeof b, fmt, s.q(0.5));
    return b;
}

std::string spread(const Series& s, const char* fmt) {
    if (s.empty()) return "";
    char lo[32], hi[32], b[96];
    std::snprintf(lo, sizeof lo, fmt, s.q(0));
    std::snprintf(hi, sizeof hi, fmt, s.q(1));
    std::snprintf(b, sizeof b, "%s–%s", lo, hi);
    return b;
}

}  // namespace

void Bench::report() {
    auto row = [&](const std::string& what, const Series& s, const char* fmt, Series Peer::*other = nullptr) {
        std::printf("%s %s  %s %3zu", pad(what, 48).c_str(), pad(fig(s, fmt), 8, true).c_str(),
                    pad(spread(s, fmt), 13).c_str(), s.v.size());
        for (const Peer& p : peers_)
            std::printf("   %s  %s", pad(other ? fig(p.*other, fmt) : "—", 10, true).c_str(),
                        pad(other ? spread(p.*other, fmt) : "", 13).c_str());
        std::printf("\n");
    };
    char note[160];
    std::printf("\n%s %s  %s %3s", pad("measure", 48).c_str(), pad("median", 8, true).c_str(),
                pad("min–max", 13).c_str(), "n");
    for (const Peer& p : peers_)
        std::printf("   %s  %s", pad(p.name, 10, true).c_str(), pad("min–max", 13).c_str());
    std::printf("\n");
    row("process start → splash painted (ms)", splash_, "%.1f", &Peer::window);
    row("process start → menu painted (ms)", menu_, "%.1f");
    row("resident memory at the menu, tune open (MiB)", rssMenu_, "%.1f", &Peer::rss);
    row("  of which private (Anonymous) (MiB)", anonMenu_, "%.1f", &Peer::anon);
    std::snprintf(note, sizeof note, "%d", opt_.keys);
    row(std::string("resident memory after ") + note + " keys (MiB)", rssKeys_, "%.1f");
    row("  of which private (Anonymous) (MiB)", anonKeys_, "%.1f");
    std::snprintf(note, sizeof note, "CPU at the idle menu, %.0f s (s)", opt_.idleS);
    row(note, cpuIdle_, "%.2f", &Peer::idle);
    row("  context switches per second", wakeIdle_, "%.1f", &Peer::wake);
    std::snprintf(note, sizeof note, "CPU during a drill, no key, %.0f s (s)", opt_.drillS);
    row(note, cpuDrill_, "%.2f");
    row("  context switches per second", wakeDrill_, "%.1f");
    row("  a bare Qt and SDL drill, the same (s)", bareDrill_, "%.2f");
    row("    context switches per second", bareWakeDrill_, "%.1f");
    std::snprintf(note, sizeof note, "CPU while typing %.0f keys/s (%% of a core)", opt_.typingRate);
    row(note, cpuTyping_, "%.2f");
    row("  context switches per second", wakeTyping_, "%.1f");
    row("  a bare Qt and SDL drill, the same (% of a core)", bareTyping_, "%.2f");
    row("    context switches per second", bareWakeTyping_, "%.1f");
    row("threads at the idle menu", threads_, "%.0f");
    row("key → framebuffer, median of each run (ms)", latencyRunMedian_, "%.2f");
    row("process start → history window painted, 1000 drills (ms)", historyMs_, "%.1f");
    row("  its resident memory (MiB)", historyRss_, "%.1f");
    row("  of which private (Anonymous) (MiB)", historyAnon_, "%.1f");
    if (!latency_.empty())
        std::printf("key → framebuffer over all %zu keys: median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                    latency_.v.size(), latency_.q(0.5), latency_.q(0.95), latency_.q(1));
    if (!click_.empty()) {
        const auto over = std::count_if(click_.v.begin(), click_.v.end(), [](double v) { return v > 12.0; });
        std::printf(
            "key → click written by the disk driver over %zu keys: median %.2f ms, p95 %.2f ms, min %.2f, "
            "max %.2f ms; over 12 ms: %ld\n",
            click_.v.size(), click_.q(0.5), click_.q(0.95), click_.q(0), click_.q(1),
            static_cast<long>(over));
        std::printf(
            "  (driver period %.2f ms; the click's first sample %.0f frames into its buffer, median)\n",
            clickPeriod_, clickOffset_.q(0.5));
    }
    if (clickBadSilence_ || clickMissing_)
        std::printf("  clicks left out: %d with sound before the key, %d not found in the stream\n",
                    clickBadSilence_, clickMissing_);
    if (misses_) std::printf("wrong keys typed while learning the box's characters: %d\n", misses_);
    if (!bareDrill_.empty())
        std::printf(
            "a bare drill: a Qt window whose 17-row bar steps every 30 ms and whose key puts a character in "
            "a box, beside an SDL device of 512 frames playing a tone; the least a drill can cost here\n");
    if (!peers_.empty())
        std::printf(
            "beside it, first window, memory 3 s after it and idle CPU: %s\n",
            "the Qt label program's window stands where the splash does; TIPP10's is any change on the "
            "screen");
}

}  // namespace program_bench
