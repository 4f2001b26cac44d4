// ふわりん先生: a full-screen touch-typing tutor.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>

#include "application.h"
#include "command_line.h"
#include "export_history.h"
#include "folders.h"
#include "history_recorder.h"
#include "history_window.h"
#include "menu_memory.h"
#include "modes.h"
#include "program.h"
#include "quit_signals.h"
#include "sdl_sound.h"
#include "sound_power.h"
#include "steady_clock.h"

namespace {

namespace fs = std::filesystem;

// The SDL device as the sound's power policy drives it.
class SdlDevice final : public fuwa::SleepingDevice {
public:
    explicit SdlDevice(const fs::path& cacheDir) : sdl_(fuwa::ProgramDir(), cacheDir) {}
    std::string openMusic() { return sdl_.OpenMusic(); }
    void PlayKeySound() override { sdl_.PlayKeySound(); }
    void PlayMissSound() override { sdl_.PlayMissSound(); }
    void StartMusic() override { sdl_.StartMusic(); }
    void StopMusic() override { sdl_.StopMusic(); }
    bool sleep() override { return sdl_.sleep(); }
    void wake() override { sdl_.wake(); }
    void setOnPlay(std::function<void()> played) override { sdl_.onPlay = std::move(played); }

private:
    fuwa::SdlSound sdl_;
};

// The recorder hears of every drill that ends, and hands the drills that
// deal from the history (the weak keys, the romaji) their decks, those that
// give their speed the learner's best, and the path where the learner stands.
void Record(fuwa::HistoryRecorder* recorder, fuwa::TFuwaForm1& form) {
    form.engine().setDrillListener(recorder);
    if (recorder == nullptr) return;
    recorder->onCards = [&form](const fuwa::Deck& deck, const fuwa::Cards& cards) {
        form.engine().setCards(deck, cards);
    };
    recorder->onBest = [&form](int mode, std::int32_t charsPerMinute) {
        form.engine().setBest(mode, charsPerMinute);
    };
    recorder->onPath = [&form](std::span<const fuwa::path::KeyPresses> rows) {
        form.engine().setPathProgress(rows);
    };
    // Read when such a drill is chosen, not at start: the menu carries no
    // thread and no file until a drill needs them.
    QObject::connect(&form, &fuwa::TFuwaForm1::modeChosen, &form, [recorder](int mode) {
        if (fuwa::ReadsHistory(mode)) recorder->readDecks();
    });
    // The menu may open on one, remembered from the last start.
    if (fuwa::ReadsHistory(form.engine().choice().mode)) recorder->readDecks();
}

// Who keeps the drills of this run; none with --no-history, nor without a
// home folder, which the learner is told of.
std::unique_ptr<fuwa::HistoryRecorder> MakeRecorder(const fuwa::CommandLine& options, const fs::path& file) {
    if (options.noHistory) return nullptr;
    if (!file.empty()) return std::make_unique<fuwa::HistoryRecorder>(file);
    std::fputs(
        "fuwarin: ホームフォルダがないので練習を記録しません / no home folder: drills are not recorded\n",
        stderr);
    return nullptr;
}

// Refuses the first argument that is not the program's: status 2.
int Refuse(const fuwa::CommandLine& options) {
    std::fprintf(stderr, "%s\n", fuwa::RefusalText(options).c_str());
    return 2;
}

}  // namespace

// Qt's own options are for Qt to judge, and only QApplication knows them all
// (the platform plugin takes some). So the command line is read twice: before
// Qt, for what runs without it (the help, the version, the export, the
// no-display line), with what the program does not know kept aside; then,
// once QApplication has taken what it recognises, from what Qt left, where
// anything not the program's is a mistake.
int main(int argc, char** argv) {
    const fuwa::CommandLine given = fuwa::ParseCommandLine(argc, argv);
    if (!given.error.empty()) {
        std::fprintf(stderr, "%s\n", given.error.c_str());
        return 2;
    }
    // Answered whatever else is on the line, Qt's options or not.
    if (given.help || given.version) {
        std::fputs((given.help ? fuwa::UsageText() : fuwa::VersionText()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // Empty without a home folder: then there is no history to export or
    // show, and the drills go on unrecorded.
    const fs::path historyFile = fuwa::HistoryFile();
    if (historyFile.empty() && (given.exportHistory || given.history)) {
        std::fputs("fuwarin: ホームフォルダがないので記録はありません / no home folder, so no history\n",
                   stderr);
        return 1;
    }
    // For scripts: no window, so no display needed, and no Qt to take any
    // option of its own: anything else given is a mistake.
    if (given.exportHistory) {
        if (!given.others.empty()) return Refuse(given);
        return fuwa::ExportHistory(historyFile, *given.exportHistory);
    }

    // Without a display Qt would abort; a start from a console gets one line.
    // What Qt would have taken of the rest cannot be told without it.
    if (!fuwa::DisplayAvailable(given)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(fuwa::kNoDisplayText.size()),
                     fuwa::kNoDisplayText.data());
        return 1;
    }
    fuwa::FuwaApplication app(argc, argv);
    const fuwa::CommandLine options =
        fuwa::ParseCommandLine(QCoreApplication::arguments(), fuwa::QtOptions::Taken);
    if (!options.others.empty()) return Refuse(options);
    fuwa::QuitOnSignals();
    // The history window instead of the drills: no splash, no sound.
    if (options.history) return fuwa::history::RunHistoryWindow(historyFile);

    const fs::path cacheDir = fuwa::UserCacheDir();
    fuwa::ForgetOldSplashPicture(cacheDir);
    fuwa::SteadyClock clock;
    fuwa::SoundPower sound;
    // Outlives the window, so that a drill that has just ended is still written.
    const std::unique_ptr<fuwa::HistoryRecorder> recorder = MakeRecorder(options, historyFile);
    // The menu opens on the choices of the last drill or guide started, and
    // the drills of words and sentences on the learner's spellings.
    fuwa::MenuMemory menu(fuwa::MenuMemoryFile());
    fuwa::ProgramHooks hooks;
    hooks.startup.menu = menu.read();
    hooks.onShown = [&](fuwa::TFuwaForm1& shown) {
        Record(recorder.get(), shown);
        // Each drill passes the memory on its way to the recorder.
        menu.listenTo(shown.engine(), recorder.get());
        sound.setWantsSound([&shown] { return shown.engine().wantsSound(); });
        shown.onMenuLeft = [&sound] { sound.menuLeft(); };
    };
    // Runs once the splash is painted: SDL and the synthesizer take a while
    // to come up, and the splash's pause hides it.
    const auto openSound = [&] {
        auto device = std::make_unique<SdlDevice>(cacheDir);
        const std::string error = device->openMusic();
        sound.setDevice(std::move(device));
        return error;
    };
    return fuwa::RunProgram(app, clock, sound, openSound, hooks);
}
