#include "pending.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace fuwa::history {

namespace fs = std::filesystem;

namespace {

// The pending file, held against every other program's keeping and
// writing. A file renamed into its place or removed meanwhile by the one
// that held it before is not the one at the path: then the one there is
// opened and held instead.
class Held {
public:
    // With `create`, makes the file when there is none.
    Held(const fs::path& path, bool create) {
        while (fd_ < 0) {
            fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
            if (fd_ < 0) {
                if (errno != ENOENT || create) error_ = errno;
                return;
            }
            if (!lock()) {
                error_ = errno;
                close();
                return;
            }
            if (!isAt(path)) close();
        }
    }
    ~Held() {
        if (fd_ >= 0) close();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    bool there() const { return fd_ >= 0; }
    // Removes the file; where it cannot be removed, it is emptied. True when
    // it holds no drill any more.
    bool forget(const fs::path& path) const {
        return ::unlink(path.c_str()) == 0 || ::ftruncate(fd_, 0) == 0;
    }
    // Why it is not: 0 when there was no file to hold.
    int error() const { return error_; }

private:
    bool lock() const {
        int locked;
        do locked = ::flock(fd_, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        return locked == 0;
    }
    bool isAt(const fs::path& path) const {
        struct stat held = {}, there = {};
        return ::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &there) == 0 && held.st_dev == there.st_dev &&
               held.st_ino == there.st_ino;
    }
    void close() {
        ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
    int error_ = 0;
};

// The drills from `first` on in a new file put in place of the pending one,
// held: none of those before, which are in the history now, is written again.
void KeepRest(const fs::path& pending, std::vector<DrillRecord>& kept, std::size_t first) {
    const fs::path rest = pending.string() + ".rest";
    std::error_code ec;
    fs::remove(rest, ec);
    fs::remove(rest.string() + "-journal", ec);
    bool whole = true;
    {
        Store file(rest);
        for (std::size_t i = first; i < kept.size() && whole; ++i) whole = file.add(kept[i]);
    }
    if (whole) fs::rename(rest, pending, ec);
    if (!whole || ec) fs::remove(rest, ec);
}

}  // namespace

fs::path PendingFile(const fs::path& historyFile) {
    fs::path pending = historyFile;
    return pending.replace_extension(".pending");
}

std::string KeepPending(const fs::path& pending, DrillRecord record) {
    std::error_code ec;
    if (!pending.parent_path().empty()) fs::create_directories(pending.parent_path(), ec);
    const Held held(pending, true);
    if (!held.there())
        return "「" + pending.string() + "」に書き込めません（" + std::strerror(held.error()) + "）。";
    Store file(pending);
    return file.add(record) ? std::string() : file.message();
}

bool WritePending(Store& store, const fs::path& pending) {
    const Held held(pending, false);
    if (!held.there()) return held.error() == 0;
    std::vector<DrillRecord> kept;
    {
        Store file(pending);
        const bool read = file.forEach([&](const DrillRecord& r) {
            kept.push_back(r);
            return true;
        });
        if (!read) return false;
    }
    std::size_t written = 0;
    if (!store.recording())
        written = kept.size();
    else
        while (written < kept.size() && store.add(kept[written])) ++written;
    if (written == kept.size()) return held.forget(pending);
    if (written > 0) KeepRest(pending, kept, written);
    return false;
}

}  // namespace fuwa::history
