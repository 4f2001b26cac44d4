// The device's buffer: smaller on a sound server, which keeps about as much
// again queued behind it, than on a driver with nothing behind it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "sound_fixture.h"

namespace fuwa::test {
namespace {

TEST(BufferFrames, SmallerOnPulseAudioOnly) {
    EXPECT_LT(SdlSound::kServerBufferFrames, SdlSound::kBufferFrames);
    EXPECT_EQ(SdlSound::bufferFramesFor("pulseaudio"), SdlSound::kServerBufferFrames);
    for (const char* other : {"pipewire", "alsa", "disk", "dummy", "jack", "sndio", ""})
        EXPECT_EQ(SdlSound::bufferFramesFor(other), SdlSound::kBufferFrames) << other;
}

using Buffer = SoundTest;

TEST_F(Buffer, ADriverWithNothingBehindItKeepsTheUsualOne) {
    useDriver("disk");
    writeEffects(programDir);
    open();
    ASSERT_TRUE(sound->hasDevice());
    EXPECT_EQ(sound->bufferFrames(), SdlSound::kBufferFrames);
    ASSERT_TRUE(sound->sleep());
    sound->PlayKeySound();
    EXPECT_TRUE(sound->awake());
    EXPECT_EQ(sound->bufferFrames(), SdlSound::kBufferFrames);
    waitForEffect();
    waitOutput(50);
    const std::vector<Stretch> heard = runs(finish());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, Heard::Key);
}

// FUWA_AUDIO_FRAMES names another buffer, which the device opens with (and
// opens again with after sleeping); one out of range is left alone.
TEST_F(Buffer, TheOneChosenForTheDevice) {
    setenv("FUWA_AUDIO_FRAMES", "1024", 1);
    writeEffects(programDir);
    open();
    ASSERT_TRUE(sound->hasDevice());
    EXPECT_EQ(sound->bufferFrames(), 1024);
    ASSERT_TRUE(sound->sleep());
    sound->PlayKeySound();
    EXPECT_EQ(sound->bufferFrames(), 1024);
    waitForEffect();
    waitOutput(50);
    const std::vector<Stretch> heard = runs(finish());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].what, Heard::Key);
    unsetenv("FUWA_AUDIO_FRAMES");
}

TEST_F(Buffer, OneChosenOutOfRangeIsLeftAlone) {
    writeEffects(programDir);
    for (const char* chosen : {"abc", "0", "32", "100000", "512x", ""}) {
        setenv("FUWA_AUDIO_FRAMES", chosen, 1);
        open();
        ASSERT_TRUE(sound->hasDevice()) << chosen;
        EXPECT_EQ(sound->bufferFrames(), SdlSound::kBufferFrames) << chosen;
        sound.reset();
    }
    unsetenv("FUWA_AUDIO_FRAMES");
}

std::string FindInPath(const char* name) {
    std::istringstream dirs(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin");
    for (std::string d; std::getline(dirs, d, ':');)
        if (access((d + "/" + name).c_str(), X_OK) == 0) return d + "/" + name;
    return "";
}

// A PulseAudio server of the test's own, with a null sink, its files and
// its log (at the level that notes each stream's buffer) in `dir`.
class PulseServer {
public:
    PulseServer(const std::string& daemon, const fs::path& dir) : log_(dir / "pulse.log") {
        for (const char* sub : {"home", "runtime"}) fs::create_directories(dir / sub);
        socket_ = (dir / "native").string();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("HOME", (dir / "home").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (dir / "runtime").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (dir / "home" / ".config").c_str(), 1);
            unsetenv("DISPLAY");
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
            unsetenv("PULSE_SERVER");
            if (!freopen(log_.c_str(), "w", stderr)) _exit(126);
            const std::string protocol =
                "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket_;
            execl(daemon.c_str(), daemon.c_str(), "--daemonize=no", "--exit-idle-time=-1", "-n",
                  "--use-pid-file=no", "--log-target=stderr", "--log-level=info",
                  "--load=module-null-sink sink_name=test rate=44100 channels=2 format=s16le",
                  protocol.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PulseServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool ready() const {
        std::error_code ec;
        return fs::exists(socket_, ec);
    }
    std::string address() const { return "unix:" + socket_; }
    std::string log() const {
        std::ifstream in(log_);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    fs::path log_;
    std::string socket_;
    pid_t pid_ = -1;
};

// The queue each stream asked the server for, in the order they came.
std::vector<double> QueuesAsked(const std::string& log) {
    std::vector<double> ms;
    const std::string key = "Requested tlength=";
    for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1))
        ms.push_back(std::atof(log.c_str() + at + key.size()));
    return ms;
}

class PulseBuffer : public SoundTest {
public:
    // A server of the test's own, the driver set to reach it; false (with the
    // test skipped) where pulseaudio is not installed.
    bool startServer() {
        const std::string daemon = FindInPath("pulseaudio");
        if (daemon.empty()) return false;
        server = std::make_unique<PulseServer>(daemon, dir / "pulse");
        EXPECT_TRUE(waitFor([&] { return server->ready(); })) << server->log();
        setenv("PULSE_SERVER", server->address().c_str(), 1);
        useDriver("pulseaudio");
        writeEffects(programDir);
        return true;
    }
    // Until `streams` streams have asked for their queues.
    std::vector<double> queues(std::size_t streams) {
        EXPECT_TRUE(waitFor([&] { return QueuesAsked(server->log()).size() >= streams; })) << server->log();
        return QueuesAsked(server->log());
    }
    void TearDown() override {
        sound.reset();
        server.reset();
        unsetenv("PULSE_SERVER");
        unsetenv("PULSE_LATENCY_MSEC");
        unsetenv("FUWA_AUDIO_FRAMES");
        SoundTest::TearDown();
    }
    std::unique_ptr<PulseServer> server;
};

// The device's buffer is the smaller one, and the stream asks the server for
// the queue chosen with it, not for one buffer; so does the stream the device
// opens again after sleeping.
TEST_F(PulseBuffer, TheStreamAsksForItsQueue) {
    unsetenv("PULSE_LATENCY_MSEC");
    if (!startServer()) GTEST_SKIP() << "pulseaudio is not installed";
    open();
    ASSERT_TRUE(sound->hasDevice()) << server->log();
    EXPECT_EQ(sound->bufferFrames(), SdlSound::kServerBufferFrames);
    ASSERT_EQ(queues(1).size(), 1u);
    ASSERT_TRUE(sound->sleep());
    sound->PlayKeySound();
    const std::vector<double> asked = queues(2);
    ASSERT_EQ(asked.size(), 2u);
    const double buffer = 1000.0 * SdlSound::kServerBufferFrames / SdlSound::kRate;
    for (const double ms : asked) {
        EXPECT_GT(ms, buffer + 1) << "one buffer only";
        EXPECT_NEAR(ms, SdlSound::kServerQueueMs, 0.1);
    }
}

// A buffer chosen of the usual size keeps SDL's own queue there, of one buffer.
TEST_F(PulseBuffer, AChosenBufferOfTheUsualSizeKeepsSDLsQueue) {
    unsetenv("PULSE_LATENCY_MSEC");
    setenv("FUWA_AUDIO_FRAMES", std::to_string(SdlSound::kBufferFrames).c_str(), 1);
    if (!startServer()) GTEST_SKIP() << "pulseaudio is not installed";
    open();
    ASSERT_TRUE(sound->hasDevice()) << server->log();
    EXPECT_EQ(sound->bufferFrames(), SdlSound::kBufferFrames);
    const std::vector<double> asked = queues(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], 1000.0 * SdlSound::kBufferFrames / SdlSound::kRate, 0.1);
}

// A queue the user chose for PulseAudio's programs is left as it is.
TEST_F(PulseBuffer, LeavesTheUsersOwnQueue) {
    setenv("PULSE_LATENCY_MSEC", "25", 1);
    if (!startServer()) GTEST_SKIP() << "pulseaudio is not installed";
    open();
    ASSERT_TRUE(sound->hasDevice()) << server->log();
    const std::vector<double> asked = queues(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NEAR(asked[0], 25, 0.1);
}

}  // namespace
}  // namespace fuwa::test
