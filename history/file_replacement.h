// A file written beside the one it replaces and renamed over it only once all
// of it is on the disk: the old file stays whole until then, and a write that
// fails (a full disk) leaves nothing behind.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

namespace fuwa::history {

class FileReplacement {
public:
    // Makes the new file in the folder of `file` (of what it links to, for a
    // link), with the old one's permissions.
    explicit FileReplacement(const std::filesystem::path& file);
    // Removes the new file unless it was put in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where to write; failed from the start when the new file could not be made.
    std::ostream& out();
    // Puts the new file in place of the old. Empty on success, else why not
    // (the system's words), and the old file is as it was.
    std::string commit();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fuwa::history
