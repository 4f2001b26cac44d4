// Moving a damaged history file aside.
#include "store.h"
#include "store_impl.h"

namespace fuwa::history {

namespace fs = std::filesystem;

namespace {

// history.sqlite3 -> history.20261217-081500.sqlite3 (then -2, -3, ...): a
// name beside the file that neither a file nor a journal holds yet.
fs::path AsideName(const fs::path& path) {
    const std::string stem = path.stem().string() + "." + LocalTimeNow("%Y%m%d-%H%M%S");
    std::error_code ec;
    for (int n = 1;; ++n) {
        fs::path aside =
            path.parent_path() / (stem + (n > 1 ? "-" + std::to_string(n) : "") + path.extension().string());
        if (!fs::exists(aside, ec) && !fs::exists(aside.string() + "-journal", ec)) return aside;
    }
}

}  // namespace

fs::path Store::startNewFile() {
    fs::path aside;
    impl_->guard([&] {
        const fs::path& path = impl_->path;
        std::error_code ec;
        if (fs::exists(path, ec)) {
            aside = AsideName(path);
            fs::rename(path, aside, ec);
            if (ec) {
                aside.clear();
                throw FromErrno(ec);
            }
            // A journal belongs with its database: it may hold what a killed
            // write left half done.
            for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                const fs::path from = path.string() + suffix;
                if (fs::exists(from, ec)) fs::rename(from, aside.string() + suffix, ec);
            }
        }
        impl_->write([](const Db&) {});
    });
    return aside;
}

}  // namespace fuwa::history
