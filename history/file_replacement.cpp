#include "file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <streambuf>
#include <string>
#include <system_error>

namespace fuwa::history {

namespace fs = std::filesystem;

namespace {

// Buffered writes to a file descriptor, keeping the first error.
class FdBuffer final : public std::streambuf {
public:
    explicit FdBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
    int error() const { return error_; }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    bool drain() {
        for (const char* p = pbase(); p < pptr();) {
            const ssize_t n = ::write(fd_, p, static_cast<std::size_t>(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                if (!error_) error_ = errno;
                return false;
            }
            p += n;
        }
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        return true;
    }
    int fd_;
    int error_ = 0;
    std::array<char, 1 << 14> buffer_;
};

}  // namespace

struct FileReplacement::Impl {
    fs::path file, temp;
    int fd = -1;
    int error = 0;  // of making the new file
    std::unique_ptr<FdBuffer> buffer;
    std::ostream out{nullptr};

    // A name of its own beside the file, made with the permissions a new
    // file gets (umask and all), then given the old one's.
    void make() {
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        for (int n = 0; fd < 0 && n < 100; ++n) {
            temp = folder / ("." + file.filename().string() + "." + std::to_string(::getpid()) + "-" +
                             std::to_string(n) + ".tmp");
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            error = errno;
            temp.clear();
            return;
        }
        if (struct stat old{}; ::stat(file.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
        buffer = std::make_unique<FdBuffer>(fd);
        out.rdbuf(buffer.get());
    }

    std::string close() {
        const int fdWas = fd;
        fd = -1;
        return fdWas >= 0 && ::close(fdWas) != 0 ? std::strerror(errno) : std::string();
    }
};

FileReplacement::FileReplacement(const fs::path& file) : impl_(std::make_unique<Impl>()) {
    std::error_code ec;
    // A link stays: what it names is replaced.
    impl_->file = fs::is_symlink(file, ec) ? fs::weakly_canonical(file, ec) : file;
    if (ec) impl_->file = file;
    impl_->make();
}

FileReplacement::~FileReplacement() {
    impl_->close();
    if (!impl_->temp.empty()) ::unlink(impl_->temp.c_str());
}

std::ostream& FileReplacement::out() { return impl_->out; }

std::string FileReplacement::commit() {
    Impl& d = *impl_;
    if (d.fd < 0) return std::strerror(d.error);
    d.out.flush();
    if (!d.out) return std::strerror(d.buffer->error() ? d.buffer->error() : EIO);
    // On the disk before it takes the old one's place.
    if (::fsync(d.fd) != 0) return std::strerror(errno);
    if (std::string why = d.close(); !why.empty()) return why;
    if (::rename(d.temp.c_str(), d.file.c_str()) != 0) return std::strerror(errno);
    d.temp.clear();
    // The rename too.
    const fs::path folder = d.file.parent_path().empty() ? fs::path(".") : d.file.parent_path();
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace fuwa::history
