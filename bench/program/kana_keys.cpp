// The romaji drill: each kana typed key by key in one of its spellings, every
// key timed from its press to the first change on the screen (the romaji
// under the box, or the next kana in it). The kana are read off the screen by
// fuwa_probe, built beside this program, between the keys.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "modes.h"
#include "program_bench.h"

namespace program_bench {

namespace {

using namespace std::chrono_literals;

// A command's first line of output, or empty.
std::string FirstLine(const std::string& command) {
    std::string line;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        if (std::fgets(buf, sizeof buf, p)) line = buf;
        pclose(p);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

}  // namespace

// A spelling of the kana in the box: the box and the band its widened frame
// may take, read as the end-to-end test reads it.
std::string Bench::spellingShown() {
    const std::string probe =
        "DISPLAY=" + display_ + " XDG_RUNTIME_DIR='" + work_ + "/runtime' '" + opt_.probe + "'";
    const std::string png = work_ + "/kana.png";
    std::string kana = FirstLine(probe + " grab '" + png + "' && " + probe + " which '" + png +
                                 "' 212 315 600 138 'ＭＳ Ｐゴシック' 133 0 255,255,255 centre $(" + probe +
                                 " kana) 2>/dev/null");
    if (kana.empty()) Fail("fuwa_probe read no kana in the box");
    return FirstLine(probe + " spell '" + kana + "' " + std::to_string(spellings_++));
}

void Bench::kanaRun(Column& c) {
    // The menu opens on the romaji drill, kept in this start's own folder.
    Launch l = launchFor(c.path, opt_.audio);
    const std::string config = l.envOf("XDG_CONFIG_HOME");
    std::filesystem::create_directories(config + "/fuwarin");
    std::ofstream(config + "/fuwarin/fuwarin.conf")
        << "[menu]\nmode=" << fuwa::mode::Kana << "\nkeyboard=0\nsound=0\n";
    startProgram(l, Watch::Program);
    arm();
    startDrill();
    std::map<std::uint64_t, std::string> known;  // the box's pixels -> a spelling of its kana
    Series lat;
    std::uniform_real_distribution<double> gap(20, 70);
    while (static_cast<int>(lat.v.size()) < opt_.keys) {
        if (Clock::now() - drillStarted_ > 50s) restartDrill();
        std::uint64_t h = 0;
        const std::vector<char> asked = stableBox(&h);
        auto at = known.find(h);
        if (at == known.end()) at = known.emplace(h, spellingShown()).first;
        for (char k : at->second) {
            // A key short of the spelling changes only the romaji under the box.
            const KeyResult r = press(k, box_->copy());
            if (r.answered) lat.add(r.ms);
            SleepMs(gap(rng_));
            box_->grab(kBoxX, kBoxY);
        }
        // Misread: the kana stays. A new drill starts from a clean slate.
        if (box_->same(asked)) {
            known.erase(h);
            restartDrill();
        }
    }
    endDrill();
    StopApp();
    for (double x : lat.v) c.f.kanaLatency.add(x);
    std::printf("  %s: romaji drill, key->screen median %.2f ms\n", c.name.c_str(), lat.q(0.5));
    std::fflush(stdout);
}

}  // namespace program_bench
