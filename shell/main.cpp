// ふわりん先生: a full-screen touch-typing tutor.
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "application.h"
#include "command_line.h"
#include "folders.h"
#include "history_recorder.h"
#include "history_window.h"
#include "program.h"
#include "sdl_sound.h"
#include "steady_clock.h"
#include "widgets.h"

namespace {

namespace fs = std::filesystem;

// How long the audio device stays open after the last sound while the menu
// is up: there it closes, and nothing wakes the idle program.
constexpr int kSoundIdleMs = 3000;

// The drill's sounds reach the back-end once it is made, in the splash's
// pause; until then there is nothing to play.
class LateSound final : public fuwa::Sound {
public:
    std::unique_ptr<fuwa::SdlSound> device;
    void PlayKeySound() override {
        if (device) device->PlayKeySound();
    }
    void PlayMissSound() override {
        if (device) device->PlayMissSound();
    }
    void StartMusic() override {
        if (device) device->StartMusic();
    }
    void StopMusic() override {
        if (device) device->StopMusic();
    }
};

}  // namespace

int main(int argc, char** argv) {
    const fuwa::CommandLine options = fuwa::ParseCommandLine(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return 2;
    }
    if (options.help || options.version) {
        std::fputs((options.help ? fuwa::UsageText() : fuwa::VersionText()).c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // For scripts: no window, so no display needed.
    if (options.exportHistory) return fuwa::ExportHistory(*options.exportHistory);

    // Without a display Qt would abort; a start from a console gets one line.
    if (!fuwa::DisplayAvailable(options)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(fuwa::kNoDisplayText.size()),
                     fuwa::kNoDisplayText.data());
        return 1;
    }
    fuwa::FuwaApplication app(argc, argv);
    // The history window instead of the drills: no splash, no sound.
    if (options.history) return fuwa::history::RunHistoryWindow();

    const fs::path cacheDir = fuwa::UserCacheDir();
    fuwa::ForgetOldSplashPicture(cacheDir);
    fuwa::SteadyClock clock;
    LateSound sound;
    // Outlives the window, so that a drill that has just ended is still written.
    std::unique_ptr<fuwa::HistoryRecorder> recorder;
    if (!options.noHistory) recorder = std::make_unique<fuwa::HistoryRecorder>();
    fuwa::TFuwaForm1* form = nullptr;
    // A single-shot timer: not armed, it costs nothing.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(kSoundIdleMs);
    QObject::connect(&idle, &QTimer::timeout, [&] {
        // A drill or a guide on the screen keeps the device open: the next
        // key must not wait for it to open again.
        if (sound.device && ((form != nullptr && form->engine().wantsSound()) || !sound.device->Sleep()))
            idle.start();
    });
    fuwa::ProgramHooks hooks;
    hooks.onShown = [&](fuwa::TFuwaForm1& shown) {
        form = &shown;
        shown.engine().setDrillListener(recorder.get());
        if (recorder) {
            recorder->onCards = [&shown](int layout, const fuwa::KeyCards& cards) {
                shown.engine().setKeyCards(layout, cards);
            };
            // Read when the drill is chosen, not at start: the menu carries
            // no thread and no file until a drill needs them.
            QObject::connect(
                qobject_cast<fuwa::FuwaRadioGroup*>(shown.screen().widget(fuwa::el::ModeSelect.name)),
                &fuwa::FuwaRadioGroup::itemChosen, &shown, [&](int mode) {
                    if (mode == fuwa::kModeWeakKeys) recorder->readWeakKeys();
                });
        }
        // Leaving the menu for a drill or a guide opens the device, once the
        // new screen has gone out, so that neither its first key nor the
        // space that starts the tune waits for it.
        shown.onMenuLeft = [&] {
            if (sound.device && form->engine().wantsSound())
                QTimer::singleShot(0, form, [&] {
                    sound.device->Wake();
                    idle.start();
                });
        };
    };
    // Runs once the splash is painted: SDL and the synthesizer take a while
    // to come up, and the splash's pause hides it.
    return fuwa::RunProgram(
        app, clock, sound,
        [&]() -> std::string {
            sound.device = std::make_unique<fuwa::SdlSound>(fuwa::ProgramDir(), cacheDir);
            sound.device->onPlay = [&idle] { idle.start(); };
            const std::string error = sound.device->OpenMusic();
            idle.start();
            return error;
        },
        hooks);
}
