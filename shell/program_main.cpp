// The program as the launcher runs it, once the splash's last picture is up.
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "application.h"
#include "command_line.h"
#include "early_splash.h"
#include "history_launch.h"
#include "history_recorder.h"
#include "idle_memory.h"
#include "modules.h"
#include "program.h"
#include "program_module.h"
#include "sound_device.h"
#include "splash.h"
#include "steady_clock.h"

namespace {

namespace fs = std::filesystem;

// How long the audio device stays open after the last sound. Typing keeps it
// open; at the menu or over a guide it closes, memory the idle program does
// not need goes back, and nothing wakes the program.
constexpr int kSoundIdleMs = 3000;
// Long enough for the menu's first paint, which comes with the window's
// first exposure.
constexpr int kMenuDrawnMs = 500;

// The drill's sounds reach the back-end once it is loaded; until then (the
// splash) there is nothing to play.
class LateSound final : public fuwa::Sound {
public:
    std::unique_ptr<fuwa::SoundDevice> device;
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

// The back-end module. Without it the program runs silent.
std::unique_ptr<fuwa::SoundDevice> LoadSound(const fs::path& programDir, const fs::path& cacheDir) {
    const fuwa::LoadedModule m = fuwa::LoadModule(programDir, fuwa::kSoundModuleName, fuwa::kNewSoundSymbol);
    if (m.entry != nullptr) {
        const auto make = reinterpret_cast<fuwa::NewSoundFn>(m.entry);
        return std::unique_ptr<fuwa::SoundDevice>(make(programDir.c_str(), cacheDir.c_str()));
    }
    if (m.found) {
        std::fprintf(stderr, "fuwarin: the sound module will not load (%s); running without sound\n",
                     m.error.c_str());
    } else {
        std::fprintf(stderr, "fuwarin: no sound module %s in 「%s」 or 「%s」; running without sound\n",
                     fuwa::kSoundModuleName, m.places[0].c_str(), m.places[1].c_str());
    }
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int fuwa_program_main(int argc, char** argv,
                                                                        fuwa::EarlySplash* early) {
    const fuwa::CommandLine options = fuwa::ParseCommandLine(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n", options.error.c_str());
        return 2;
    }
    // For scripts: no window, so no display needed.
    if (options.exportHistory) return fuwa::ExportHistory(*options.exportHistory);

    // Without a display Qt would abort; a start from a console gets one line.
    if (!fuwa::DisplayAvailable(options)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(fuwa::kNoDisplayText.size()),
                     fuwa::kNoDisplayText.data());
        return 1;
    }
    const fs::path cacheDir = fuwa::UserCacheDir();
    fuwa::FuwaApplication app(argc, argv);
    // The history window instead of the drills: no splash, no sound.
    if (options.history) return fuwa::RunHistoryWindow(fuwa::ProgramDir());
    fuwa::SteadyClock clock;
    LateSound sound;
    // Outlives the window, so that a drill that has just ended is still written.
    std::unique_ptr<fuwa::HistoryRecorder> recorder;
    if (!options.noHistory) recorder = std::make_unique<fuwa::HistoryRecorder>(fuwa::ProgramDir());
    // A single-shot timer: not armed, it costs nothing.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(kSoundIdleMs);
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (sound.device && !sound.device->Sleep()) {
            idle.start();
            return;
        }
        fuwa::ReleaseIdleMemory();
    });
    fuwa::ProgramHooks hooks;
    hooks.startup.onSplashPainted =
        [&](fuwa::TForm3& splash) -> std::optional<std::chrono::steady_clock::time_point> {
        if (early == nullptr) return std::nullopt;
        fuwa::HandOver(*early, splash);
        return early->shownAt();
    };
    hooks.onShown = [&](fuwa::TFuwaForm1& form) {
        form.engine().setDrillListener(recorder.get());
        // Once the menu is drawn, the fonts it took are cached as glyphs.
        QTimer::singleShot(kMenuDrawnMs, [] { fuwa::ReleaseIdleMemory(); });
    };
    // Runs once the splash is painted.
    return fuwa::RunProgram(
        app, clock, sound,
        [&]() -> std::string {
            sound.device = LoadSound(fuwa::ProgramDir(), cacheDir);
            idle.start();
            if (!sound.device) return {};
            sound.device->onPlay = [&idle] { idle.start(); };
            const std::string error = sound.device->OpenMusic();
            idle.start();
            return error;
        },
        hooks);
}
