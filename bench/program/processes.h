// The children this benchmark starts (Xvfb, the program under test, the
// programs beside it) and the clean exit that takes them along.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "figures.h"

namespace program_bench {

using fuwa::bench::Clock;
using fuwa::bench::Ms;

void SleepMs(double ms);

// Whatever ends this program, Xvfb and the program under test end with it:
// children also get PR_SET_PDEATHSIG, for the case of SIGKILL.
extern volatile pid_t g_xvfb;
extern volatile pid_t g_app;
extern volatile pid_t g_pulse;
extern char g_workDir[256];

void RemoveWorkDir();
void StopChildren();
void OnSignal(int sig);
[[noreturn]] void Fail(const std::string& what);

// A run that could not be done: fatal for the program measured, a row of its
// own for a program beside it.
struct RunFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Launch {
    std::string path, cwd;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;  // empty value: unset

    // The value `name` is given, or empty.
    std::string envOf(const std::string& name) const;
    // Gives `name` this value in place of any it had.
    void setEnv(const std::string& name, const std::string& value);
};

// Started with its output in `log`.
pid_t Spawn(const Launch& l, const std::string& log);
bool Alive(pid_t pid);
// Ends the program under test: asked first, killed after 3 s.
void StopApp();
std::string FindInPath(const std::string& name);

}  // namespace program_bench
