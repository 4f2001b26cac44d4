// The menu's choices and the learner's romaji spellings kept from one start
// to the next: an INI file in the user's configuration folder, written
// whenever OK starts a drill or a guide with other choices than it holds, and
// when a drill ends having taught other spellings than it holds. The learner
// may set the path's target there too, which the program only reads and
// keeps; beside it the program keeps how far the path has come.
#pragma once

#include <QSettings>
#include <QString>
#include <QThreadPool>
#include <QVariant>

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "path.h"
#include "practice.h"
#include "reading.h"

namespace fuwa {

class MenuMemory final : public ChoiceListener, public DrillListener {
public:
    // An empty path keeps nothing.
    explicit MenuMemory(std::filesystem::path file);
    // Waits for a write under way.
    ~MenuMemory() override;
    MenuMemory(const MenuMemory&) = delete;
    MenuMemory& operator=(const MenuMemory&) = delete;

    // The choices the file holds. The design's when there is no file yet;
    // also when it cannot be read or holds anything but three valid
    // choices, and then one line on standard error says so. The spellings
    // are read with them.
    MenuChoice read();
    // The spellings the file held at read(): none without a file, and none
    // of a value that is no spelling (what is not one is left out).
    const reading::Choices& spellings() const { return spellings_; }
    // The target the path's keys must reach: the file's where it gives one
    // in range (group [path]: targetMs, accuracy), the default otherwise; a
    // value given but not taken costs one line on standard error.
    const path::Target& pathTarget() const { return target_; }

    // Hears of every OK and of every drill that ends, each drill handed on
    // to `next` (who keeps the drills; null: nobody), and gives the engine's
    // word and sentence drills the spellings read, and its path the target.
    void listenTo(PracticeEngine& engine, DrillListener* next);

    // Writes the choices unless the file holds them already. A file that
    // cannot be written costs one line on standard error, the first time.
    void choiceMade(const MenuChoice& choice) override;
    // Hands the drill on, then keeps the spellings the engine has learned
    // when they are not those the file holds, and the keys the path has
    // opened when more than the file holds: written off the interface
    // thread, so that the key that ended the drill does not wait for the disk.
    void drillEnded(history::DrillRecord record) override;
    // Returns once what was kept is written (or failed to be).
    void waitForWrites();

    const std::filesystem::path& file() const { return file_; }

private:
    // What the file is to hold.
    struct Contents {
        MenuChoice menu;
        std::string spellings;
        // The path's lines as the file gave them, kept as they were.
        std::vector<std::pair<QString, QVariant>> path;
        std::size_t pathUnlocked = 0;  // the most keys the path opened from a history
    };
    // Keeps the spellings, and the keys the path opened when more than
    // before.
    void keep(const reading::Choices& choices, std::size_t pathUnlocked);
    // Takes the path's target from the file; the lines it found, to keep.
    std::vector<std::pair<QString, QVariant>> readTarget(const QSettings& s);
    // The whole file from what is kept now; false when it cannot be written.
    bool write();

    std::filesystem::path file_;
    std::optional<MenuChoice> stored_;  // the menu the file is known to hold
    reading::Choices spellings_;
    path::Target target_;
    std::size_t pathKept_ = 0;
    PracticeEngine* engine_ = nullptr;
    DrillListener* next_ = nullptr;
    std::mutex keptMutex_;  // kept_, set here and read by the writer
    Contents kept_;
    std::mutex fileMutex_;  // one write at a time, and writeReported_
    bool writeReported_ = false;
    QThreadPool writer_;  // last: it finishes its writes before the rest goes
};

}  // namespace fuwa
