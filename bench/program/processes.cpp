#include "processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace program_bench {

void SleepMs(double ms) {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(ms * 1000)));
}

volatile pid_t g_xvfb = 0;
volatile pid_t g_app = 0;
volatile pid_t g_pulse = 0;
char g_workDir[256] = "";
const char* const kWorkFiles[] = {"display", "xvfb.log", "app.log", "audio.raw", "home", "runtime"};

void RemoveWorkDir() {  // async-signal-safe: fixed names only
    if (g_workDir[0] == '\0') return;
    char path[512];
    for (const char* f : kWorkFiles) {
        std::snprintf(path, sizeof path, "%s/%s", g_workDir, f);
        if (unlink(path) != 0) rmdir(path);
    }
    rmdir(g_workDir);
}

void StopChildren() {
    if (g_app > 0) {
        kill(g_app, SIGKILL);
        waitpid(g_app, nullptr, 0);
        g_app = 0;
    }
    if (g_pulse > 0) {
        kill(g_pulse, SIGKILL);
        waitpid(g_pulse, nullptr, 0);
        g_pulse = 0;
    }
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

void OnSignal(int sig) {
    StopChildren();
    RemoveWorkDir();
    signal(sig, SIG_DFL);
    raise(sig);
}

[[noreturn]] void Fail(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "fuwa_program_bench: %s\n", what.c_str());
    if (g_workDir[0] != '\0') {
        std::ifstream log(std::string(g_workDir) + "/app.log");
        std::string line;
        while (std::getline(log, line)) std::fprintf(stderr, "  program: %s\n", line.c_str());
    }
    std::exit(1);
}

std::string Launch::envOf(const std::string& name) const {
    for (const auto& [k, v] : env)
        if (k == name) return v;
    return "";
}

void Launch::setEnv(const std::string& name, const std::string& value) {
    for (auto& [k, v] : env)
        if (k == name) {
            v = value;
            return;
        }
    env.emplace_back(name, value);
}

pid_t Spawn(const Launch& l, const std::string& log) {
    const pid_t pid = fork();
    if (pid < 0) Fail("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (const auto& [k, v] : l.env) {
            if (v.empty())
                unsetenv(k.c_str());
            else
                setenv(k.c_str(), v.c_str(), 1);
        }
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        if (chdir(l.cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(l.path.c_str())};
        for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(l.path.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

bool Alive(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void StopApp() {
    if (g_app <= 0) return;
    const pid_t pid = g_app;
    kill(pid, SIGTERM);
    for (int i = 0; i < 300 && Alive(pid); ++i) SleepMs(10);
    if (Alive(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    g_app = 0;
}

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

}  // namespace program_bench
