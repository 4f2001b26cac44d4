/*
 * Turns file and system failures into short texts for the user, with an empty string meaning
 * success. Reading a whole file goes through the same checked open as a caller that wants only the
 * descriptor, then copies it in chunks up to a limit. Separately, an environment switch is read,
 * and standard error can be pointed at /dev/null for the life of an object.
 */
#include "sound_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuwa {
namespace {

// What a path holds when it is not a regular file, in words for the user.
std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "通常のファイルではなく、フォルダーです";
    if (S_ISFIFO(mode)) return "通常のファイルではなく、名前付きパイプです";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "通常のファイルではなく、デバイスです";
    if (S_ISSOCK(mode)) return "通常のファイルではなく、ソケットです";
    return "通常のファイルではありません";
}

std::string SystemError(int error) {
    if (error == EACCES || error == EPERM) return "読む権限がありません";
    if (error == ENOENT) return "リンク先が見つかりません";  // the path itself was there
    return std::strerror(error);
}

// Reads up to `limit` bytes of an open descriptor; empty on success.
std::string ReadAll(int fd, std::vector<std::uint8_t>& out, std::size_t limit) {
    std::uint8_t buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return {};
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError(errno);
        }
        // Checked before appending, so out never exceeds limit: with 20000, chunks of 16384 and
        // 3616 pass, and one byte more is refused.
        if (out.size() + static_cast<std::size_t>(n) > limit) return "大きすぎます";
        out.insert(out.end(), buf, buf + n);
    }
}

}  // namespace

std::string Quoted(const std::filesystem::path& p) { return "「" + p.string() + "」"; }

std::string OpenRegular(const std::filesystem::path& path, int& fd) {
    fd = -1;
    struct stat st = {};
    if (::stat(path.c_str(), &st) != 0) return SystemError(errno);
    if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode);
    // O_NONBLOCK keeps the open from hanging if the path has become a pipe since stat.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return SystemError(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // If fstat failed, st still holds the regular mode from stat, so errno gives the reason;
        // it is read before close can change it.
        const std::string why = S_ISREG(st.st_mode) ? SystemError(errno) : NotRegular(st.st_mode);
        ::close(fd);
        fd = -1;
        return why;
    }
    return {};
}

std::string ReadRegularFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out,
                            std::size_t limit) {
    // A failed open leaves out empty, but a failed read leaves the chunks already read.
    out.clear();
    int fd = -1;
    std::string why = OpenRegular(path, fd);
    if (why.empty()) {
        why = ReadAll(fd, out, limit);
        ::close(fd);
    }
    return why;
}

bool DebugSound() {
    const char* env = std::getenv("FUWA_DEBUG_SOUND");
    // Unset, empty and exactly "0" mean off; even "00" turns it on.
    return env != nullptr && *env != '\0' && std::strcmp(env, "0") != 0;
}

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
}

QuietStderr::~QuietStderr() {
    // Flushed while still muted, so buffered library text does not appear after the restore.
    std::fflush(stderr);
    if (saved_ >= 0) {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
}

}  // namespace fuwa
