// Sound files that are not regular files (a named pipe would block the start
// for ever, a device may never end) or cannot be read: each gives one line in
// words, the program starts, and the sounds that are fine still play.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "sound_fixture.h"

namespace fuwa::test {
namespace {

// Root reads any file whatever its mode. To see what a user sees, this thread
// (the one that loads the files) gives up the two capabilities that allow it
// for as long as the object lives; the audio thread keeps its own.
class UserPermissions {
public:
    UserPermissions() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~UserPermissions() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }
    UserPermissions(const UserPermissions&) = delete;
    UserPermissions& operator=(const UserPermissions&) = delete;

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

struct OddCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // puts the odd thing at the path
    const char* reason;                         // what the line says about it
    friend void PrintTo(const OddCase& c, std::ostream* os) { *os << c.name; }
};

const OddCase kOdd[] = {
    {"NamedPipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
     "通常のファイルではなく、名前付きパイプです"},
    {"Folder", [](const fs::path& p) { fs::create_directory(p); }, "通常のファイルではなく、フォルダーです"},
    {"EndlessDevice", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
     "通常のファイルではなく、デバイスです"},
    {"LinkToNothing", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "gone", p); },
     "リンク先が見つかりません"},
    {"NoReadPermission",
     [](const fs::path& p) {
         const auto bytes = assets::waveFile(std::vector<std::int16_t>(200, 1), 2, 44100);
         assets::writeFile(p, bytes);
         fs::permissions(p, fs::perms::none);
     },
     "読む権限がありません"},
};

// Which file is odd; the others are good.
enum class Target { Miss, Key, Tune };

struct OddFileCase {
    OddCase odd;
    Target target;
};

class OddFile : public SoundTest, public ::testing::WithParamInterface<std::tuple<OddCase, Target>> {};

TEST_P(OddFile, OneLineAndTheRestPlays) {
    const auto& [odd, target] = GetParam();
    const char* file = target == Target::Miss ? "miss.wav" : target == Target::Key ? "key.wav" : "play.mid";
    writeEffects(programDir);
    writeTune(200, 300);
    const fs::path path = programDir / file;
    fs::remove(path);
    odd.make(path);
    UserPermissions asUser;
    if (std::string(odd.name) == "NoReadPermission") {
        const int fd =
            ::open(path.c_str(), O_RDONLY | O_NONBLOCK);  // access() would ignore the lowered capabilities
        if (fd >= 0) {
            ::close(fd);
            GTEST_SKIP() << "this process reads a file of mode 000 even with its capabilities lowered";
        }
    }

    testing::internal::CaptureStderr();
    open();
    const std::string tuneError = sound->OpenMusic();
    if (target == Target::Key) {
        sound->PlayMissSound();
    } else {
        sound->PlayKeySound();
    }
    waitForEffect();
    const auto left = finish();
    const std::string err = testing::internal::GetCapturedStderr();

    if (target == Target::Tune) {
        EXPECT_EQ(tuneError, "曲のファイル「" + path.string() + "」を読めません（" + odd.reason + "）。");
        EXPECT_EQ(err, "");
    } else {
        EXPECT_EQ(tuneError, "");
        EXPECT_EQ(err, "fuwarin: 効果音のファイル「" + path.string() + "」を読めません（" + odd.reason +
                           "）。この音は鳴りません。\n");
    }
    const Heard other = target == Target::Key ? Heard::Miss : Heard::Key;
    EXPECT_EQ(count(left, other), other == Heard::Key ? kKeyFrames : kMissFrames) << describe(runs(left));
}

INSTANTIATE_TEST_SUITE_P(Files, OddFile,
                         ::testing::Combine(::testing::ValuesIn(kOdd),
                                            ::testing::Values(Target::Miss, Target::Key, Target::Tune)),
                         [](const auto& info) {
                             const Target t = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (t == Target::Miss  ? "AsMissWav"
                                     : t == Target::Key ? "AsKeyWav"
                                                        : "AsPlayMid");
                         });

}  // namespace
}  // namespace fuwa::test
