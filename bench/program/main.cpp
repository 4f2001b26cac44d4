#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "program_bench.h"

using namespace program_bench;

namespace {

void Usage() {
    std::puts(
        "usage: fuwa_program_bench [--program PATH|PREFIX]... [--runs N] [--starts N] [--keys N] [--clicks "
        "N]\n"
        "                          [--first-keys N] [--steady-keys N] [--idle S] [--drill S] [--typing S]\n"
        "                          [--audio DRIVER] [--pulse-frames N] [--pulse-queue MS]\n"
        "                          [--tipp10 PATH|--no-tipp10] [--no-label] [--no-bare-drill]\n"
        "                          [--no-history] [--only-pulse] [--verbose] [--threads]\n"
        "  --program   the program to measure, or an install prefix holding bin/fuwarin\n"
        "              (default: the fuwarin beside this benchmark); given more than once, the\n"
        "              programs are measured in alternating runs, one column each (#1, #2, ...)\n"
        "  --runs      full runs of each program: start-up, memory, CPU, key latency (default 3)\n"
        "  --starts    further start-up only runs (default 5)\n"
        "  --keys      right keys timed per run for the latency, and a quarter as many wrong ones\n"
        "              (default 200)\n"
        "  --clicks    keys timed for the click with the disk audio driver (default 100; 0 skips)\n"
        "  --first-keys  keys after 5 s of silence in the keyboard guide, each run, on a PulseAudio\n"
        "              server of the bench's own if pulseaudio is installed, then a drill with the\n"
        "              tune there (--drill and --typing seconds) (default 3; 0 skips both)\n"
        "  --steady-keys  keys 250 ms apart after each of those (default 8)\n"
        "  --idle/--drill/--typing  seconds of each CPU measure (default 20, 10, 10)\n"
        "  --audio     SDL audio driver for all rows but the clicks' (default dummy)\n"
        "  --pulse-frames  the program's buffer on the PulseAudio rows (FUWA_AUDIO_FRAMES; default:\n"
        "              the program's own)\n"
        "  --pulse-queue  the queue in ms it asks the server for there (PULSE_LATENCY_MSEC; default:\n"
        "              the program's own; 0: SDL's own, of one buffer)\n"
        "  --tipp10    measure this TIPP10 too (default: tipp10 from PATH if there)\n"
        "  --no-label  leave out the bare Qt label program built beside this benchmark\n"
        "  --no-bare-drill  leave out the bare Qt and SDL drill built beside this benchmark\n"
        "  --no-history  leave out the history window and the export (`fuwarin --history` and\n"
        "                `--export-history` over 10 to 36,500 drills)\n"
        "  --only-pulse  the PulseAudio rows alone: the keyboard guide and the drill with the tune\n"
        "  --verbose   print each disk driver click's timing and each TIPP10 key's on standard error\n"
        "  --threads   print each thread's time and switches in the drill and typing measures");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool noLabel = false, noBareDrill = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value");
            return argv[++i];
        };
        auto number = [&]() {
            const std::string v = value();
            try {
                return std::stod(v);
            } catch (const std::exception&) {
                Fail(a + ": not a number: " + v);
            }
        };
        if (a == "--program")
            o.programs.push_back(value());
        else if (a == "--runs")
            o.runs = static_cast<int>(number());
        else if (a == "--starts")
            o.starts = static_cast<int>(number());
        else if (a == "--keys")
            o.keys = static_cast<int>(number());
        else if (a == "--clicks")
            o.clicks = static_cast<int>(number());
        else if (a == "--first-keys")
            o.firstKeys = static_cast<int>(number());
        else if (a == "--steady-keys")
            o.steadyKeys = static_cast<int>(number());
        else if (a == "--idle")
            o.idleS = number();
        else if (a == "--drill")
            o.drillS = number();
        else if (a == "--typing")
            o.typingS = number();
        else if (a == "--audio")
            o.audio = value();
        else if (a == "--pulse-frames")
            o.pulseFrames = static_cast<int>(number());
        else if (a == "--pulse-queue") {
            const int ms = static_cast<int>(number());
            o.pulseQueueMs = ms == 0 ? -1 : ms;
        } else if (a == "--tipp10")
            o.tipp10 = value();
        else if (a == "--no-tipp10")
            o.noTipp10 = true;
        else if (a == "--no-label")
            noLabel = true;
        else if (a == "--no-bare-drill")
            noBareDrill = true;
        else if (a == "--no-history")
            o.history = false;
        else if (a == "--only-pulse")
            o.onlyPulse = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--threads")
            o.threads = true;
        else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            Usage();
            return 2;
        }
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) Fail("cannot find this program's folder");
    self[n] = '\0';
    const std::string selfPath(self), here = selfPath.substr(0, selfPath.rfind('/'));
    if (o.programs.empty()) o.programs.push_back(here + "/fuwarin");
    if (!noLabel && access((here + "/fuwa_qt_label").c_str(), X_OK) == 0) o.label = here + "/fuwa_qt_label";
    if (access((here + "/fuwa_probe").c_str(), X_OK) == 0) o.probe = here + "/fuwa_probe";
    if (!noBareDrill && access((here + "/fuwa_bare_drill").c_str(), X_OK) == 0)
        o.bareDrill = here + "/fuwa_bare_drill";
    for (std::string& program : o.programs) {
        struct stat st = {};
        if (stat(program.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) program += "/bin/fuwarin";
        if (char* real = realpath(program.c_str(), nullptr)) {
            program = real;
            std::free(real);
        }
        if (access(program.c_str(), X_OK) != 0) Fail("no program at " + program);
    }
    if (o.noTipp10)
        o.tipp10.clear();
    else if (o.tipp10.empty())
        o.tipp10 = FindInPath("tipp10");
    if (FindInPath("Xvfb").empty()) Fail("Xvfb is not installed");

    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, OnSignal);
    std::atexit([] {
        StopChildren();
        if (g_workDir[0] != '\0') {
            std::error_code ec;
            std::filesystem::remove_all(g_workDir, ec);
        }
    });
    try {
        Bench bench(o);
        bench.startX();
        bench.run();
    } catch (const RunFailed& e) {
        Fail(e.what());
    }
    return 0;
}
