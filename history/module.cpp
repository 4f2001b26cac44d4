// The entry point the program looks up after loading this module.
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "store.h"
#include "store_module.h"

namespace fuwa::history {
namespace {

class StoreFile final : public HistoryFile {
public:
    explicit StoreFile(const char* path)
        : store_(path ? std::filesystem::path(path) : Store::DefaultPath()) {}

    std::string record(DrillRecord record) override {
        if (!store_.recording()) return problem();
        store_.add(record);
        return problem();
    }

    std::string exportCsv(const std::string& csvPath) override {
        const std::vector<DrillRecord> records = store_.all();
        if (store_.state() != StoreState::Ok) return store_.message();
        if (csvPath == "-") {
            WriteCsv(records, std::cout);
            std::cout.flush();
            return std::cout ? std::string() : "標準出力に書き込めません。";
        }
        std::ofstream out(csvPath, std::ios::binary | std::ios::trunc);
        if (out) {
            WriteCsv(records, out);
            out.close();
        }
        if (!out) return "「" + csvPath + "」に書き込めません（" + std::strerror(errno) + "）。";
        return {};
    }

private:
    std::string problem() const { return store_.message(); }
    Store store_;
};

}  // namespace
}  // namespace fuwa::history

extern "C" __attribute__((visibility("default"))) fuwa::history::HistoryFile* fuwa_open_history(
    const char* historyPath) {
    return new fuwa::history::StoreFile(historyPath);
}
