// 100,000 random events in any order and any state, checked against a small
// model after every one. Replay a failure with FUWA_SEED=<printed seed>.
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>

#include "engine_harness.h"
#include "keyboard_guide.h"

namespace fuwa::test {
namespace {

class CountingFeedback final : public KeyFeedback {
public:
    int calls = 0;
    void feedback(char32_t) override { ++calls; }
};

std::uint64_t SeedFromEnvironment() {
    if (const char* s = std::getenv("FUWA_SEED"); s != nullptr && *s != '\0')
        return std::strtoull(s, nullptr, 10);
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
           std::random_device{}();
}

// The model: what the engine must hold after each event.
struct Model {
    std::int32_t questions = 0, misses = 0;
    std::uint32_t correct = 0;  // since the last arming OK
    std::uint32_t totalMs = 0;  // sum of reaction times, modulo 2^32
    std::uint32_t questionStart = 0;
    std::uint32_t elapsed = 0;
    std::int32_t spacePresses = 0;
    bool timer2 = false;
};

struct Calls {
    int key = 0, miss = 0, start = 0, stop = 0;
    static Calls from(const RecordingSound& s) {
        return {s.count("PlayKeySound"), s.count("PlayMissSound"), s.count("StartMusic"),
                s.count("StopMusic")};
    }
};

class Checker {
public:
    Checker(Harness& h, const Model& m) : h_(h), m_(m) {}
    std::string errors() const { return out_.str(); }

    void all() {
        const PracticeEngine& e = h_.engine;
        const FakeScreen& s = h_.screen;
        const bool running = e.Running;
        const bool ok = s.isEnabled(el::OKButton1);
        const bool groups = s.isVisible(el::ModeSelect);
        const bool guide = s.isVisible(el::KeyPanel) || s.isVisible(el::EKeyPanel);

        expect(running == s.timerOn(el::Timer3), "Running differs from Timer3");
        expect(e.QuestionCount >= -1, "QuestionCount below -1");
        expect(e.QuestionCount == m_.questions, "QuestionCount off the model");
        expect(e.MissCount == m_.misses, "MissCount off the model");
        expect(e.SpacePresses == m_.spacePresses, "SpacePresses off the model");
        expect(e.ElapsedSeconds == m_.elapsed, "ElapsedSeconds off the model");
        expect(s.position(el::ProgressBar2) == static_cast<int>(m_.elapsed), "ProgressBar2");
        const int bar1 = s.position(el::ProgressBar1);
        expect(bar1 >= 0 && bar1 <= 100, "ProgressBar1 out of range");

        std::uint64_t hits = 0;
        std::uint32_t total = 0;
        for (int code = kFirstKeyCode; code <= kLastKeyCode; ++code) {
            const KeyStat& st = e.keys().KeyStats()[static_cast<std::size_t>(code - kFirstKeyCode)];
            hits += st.Hits;
            total += st.TotalMs;
        }
        expect(hits == m_.correct, "sum of Hits differs from the correct presses");
        expect(total == m_.totalMs, "sum of TotalMs differs from the reaction times");
        expect(s.timerOn(el::Timer2) == m_.timer2, "Timer2 switched on/off unexpectedly");
        expect(s.isVisible(el::KeySelect) == groups && s.isVisible(el::SoundSelect) == groups,
               "radio groups shown apart");

        if (running) {
            expect(!ok, "running with OK enabled");
            expect(s.timerOn(el::Timer1), "running without Timer1");
            expect(s.isVisible(el::Panel6), "running without the target box");
            expect(!groups && !guide, "running with the menu or a guide");
            expect(!e.keys().KeyPool.empty() &&
                       e.keys().KeyPool.find(char(e.keys().CurrentKey)) != std::string_view::npos,
                   "asked key not in the pool");
            expect(s.text(el::Label1) == std::string(1, char(e.keys().CurrentKey)), "Label1 not the key");
            expect(e.QuestionStartTick == m_.questionStart, "QuestionStartTick off the model");
        } else if (!ok) {  // armed
            expect(!s.timerOn(el::Timer1), "armed with Timer1 on");
            expect(s.isVisible(el::Panel6), "armed without the target box");
            expect(!groups && !guide, "armed with the menu or a guide");
            expect(!e.keys().KeyPool.empty(), "armed with an empty pool");
            expect(e.QuestionCount == -1 && e.MissCount == 0, "armed with counts");
            expect(s.text(el::Label3) == "開始するときは\r\n\r\nスペース・キー", "armed prompt");
        } else {
            expect(!s.timerOn(el::Timer1), "menu or guide with Timer1 on");
            expect(groups != guide, "neither (or both) menu and guide");
            if (guide) {
                expect(!(s.isVisible(el::KeyPanel) && s.isVisible(el::EKeyPanel)), "two guides");
                expect(!s.isVisible(el::Panel1) && !s.isVisible(el::Panel2), "guide with buttons");
                expect(s.isVisible(el::Label12), "guide without its prompt");
            } else {
                expect(!s.isVisible(el::Panel6), "menu with the target box");
                expect(s.isVisible(el::Panel1) && s.isVisible(el::Panel2), "menu without buttons");
            }
        }
    }

    void expect(bool ok, std::string_view what) {
        if (!ok) out_ << what << "; ";
    }

private:
    Harness& h_;
    const Model& m_;
    std::ostringstream out_;
};

TEST(Robustness, RandomEventsKeepTheInvariants) {
    const std::uint64_t seed = SeedFromEnvironment();
    std::cout << "FUWA_SEED=" << seed << std::endl;
    RecordProperty("FUWA_SEED", std::to_string(seed));
    std::mt19937_64 rng(seed);
    auto below = [&rng](std::uint64_t n) { return rng() % n; };

    Harness h;
    h.screen.recording = false;
    h.screen[el::FuwaForm1].width = h.screen.screenWidth();
    CountingFeedback feedback;
    KeyboardGuide returns{h.screen, h.engine};
    h.engine.setKeyFeedback(&feedback);
    // The weak keys dealt from a deck on the Japanese keyboard, evenly on the
    // English one.
    Cards cards(kKeyCount, 0);
    for (char c : PoolFor(mode::WeakKeys, 0))
        cards[std::size_t(c - 33)] = std::uint16_t(1 + (c % 5 == 0) * 6);
    h.engine.setCards(DeckFor(ItemKind::Key, 0), cards);
    h.clock.tick = 0xFFFFFFFFu - static_cast<std::uint32_t>(below(200000));  // wraps early on
    Model m;

    constexpr int kEvents = 100000;
    int drills = 0, guides = 0, corrects = 0, bySpace = 0, byClock = 0;
    for (int i = 0; i < kEvents; ++i) {
        const bool running = h.engine.Running;
        const bool ok = h.okEnabled();
        const int mode = h.screen.itemIndex(el::ModeSelect);
        const int soundChoice = h.screen.itemIndex(el::SoundSelect);
        const bool guide = h.visible(el::KeyPanel) || h.visible(el::EKeyPanel);
        const std::uint8_t asked = h.engine.keys().CurrentKey;
        h.sound.calls.clear();
        const int feedbackBefore = feedback.calls;
        Calls want;
        bool newQuestion = false, ended = false;
        std::ostringstream what;

        const auto roll = below(100);
        if (roll < 45) {
            char32_t key;
            // Spaces are rare while running, so that practice drills also
            // reach the clock.
            const auto pick = below(1000);
            if (running && pick < 450)
                key = asked;
            else if (pick < (running ? 458 : 300))
                key = U' ';
            else
                key = static_cast<char32_t>(below(256));
            what << "key " << std::uint32_t(key);

            if (key != U' ' && soundChoice != kSoundNone && (running || guide)) ++want.key;
            bool consumed = true;
            if (running) {
                if (key == U' ' && mode == mode::Exam) {
                    consumed = false;
                } else {
                    ++m.questions;
                    if (key == asked) {
                        m.correct++;
                        m.totalMs += h.clock.tick - m.questionStart;
                        m.questionStart = h.clock.tick;
                        newQuestion = true;
                        ++corrects;
                    } else if (key == U' ') {
                        ended = true;
                    } else {
                        ++m.misses;
                        if (soundChoice == kSoundAll || soundChoice == kSoundKeys) ++want.miss;
                    }
                }
            } else if (key == U' ' && !ok) {
                ++m.spacePresses;
                if (soundChoice == kSoundAll && m.spacePresses == 1) ++want.start;
                m.questionStart = h.clock.tick;
                newQuestion = true;
                ++drills;
            }
            const bool result = h.press(key);
            if (result != consumed) ADD_FAILURE() << "event " << i << ": wrong consume result";
            if (feedback.calls != feedbackBefore + 1)
                ADD_FAILURE() << "event " << i << ": feedback not run once";
        } else if (roll < 55) {
            what << "Timer1";
            h.engine.Timer1Timer();
        } else if (roll < 60) {
            what << "Timer2";
            h.engine.Timer2Timer();
        } else if (roll < 80) {
            what << "Timer3";
            if (running) {
                if (++m.elapsed == kDrillSeconds) {
                    ended = true;
                    m.timer2 = true;
                    if (mode != mode::Exam) ++m.questions;
                }
            }
            h.engine.Timer3Timer();
        } else if (roll < 86) {
            // OK: a click reaches the button only while its frame shows; F1 always.
            const bool click = below(2) == 0;
            what << (click ? "OK click" : "F1");
            if (!click || h.visible(el::Panel1)) {
                if (ok) {
                    m.spacePresses = 0;
                    if (mode == mode::Guide) {
                        ++guides;
                    } else {
                        m.questions = -1;
                        m.misses = 0;
                        m.correct = 0;
                        m.totalMs = 0;
                    }
                }
                h.ok();
            }
        } else if (roll < 92) {
            what << "select";
            if (h.visible(el::ModeSelect)) {
                // Below 12, r / 2 runs over the row drills and the exam.
                const auto r = below(16);
                h.choose(r < 12   ? mode::NumberRow + int(r / 2)
                         : r < 14 ? mode::Guide
                                  : mode::WeakKeys,
                         int(below(2)), int(below(3)));
            }
        } else if (roll < 95) {
            what << "guide return";
            // Only the return buttons of the guide are used here; its key
            // feedback stays the counting stand-in above.
            if (h.visible(el::KeyPanel))
                returns.OwariClick();
            else if (h.visible(el::EKeyPanel))
                returns.EOwariClick();
        } else {
            what << "clock";
            h.clock.tick +=
                below(3) == 0 ? static_cast<std::uint32_t>(rng()) : static_cast<std::uint32_t>(below(3000));
            h.clock.seed = static_cast<std::uint32_t>(rng());
        }

        if (ended) {
            ++(m.elapsed == kDrillSeconds ? byClock : bySpace);
            ++want.stop;
            m.elapsed = 0;
            if (mode != mode::Exam && m.questions <= 0) m.questions = 0;
            if (mode != mode::Exam && m.questions - m.misses > 2) m.timer2 = true;
        }

        Checker check(h, m);
        check.all();
        if (newQuestion) {
            check.expect(h.engine.Running, "no drill after a start or a hit");
            check.expect(h.engine.keys().CurrentKey != asked, "a key asked twice in a row");
        }
        if (ended) check.expect(!h.engine.Running && h.okEnabled(), "drill did not end");
        const Calls got = Calls::from(h.sound);
        check.expect(got.key == want.key, "key click");
        check.expect(got.miss == want.miss, "miss sound");
        check.expect(got.start == want.start, "StartMusic");
        check.expect(got.stop == want.stop, "StopMusic");
        ASSERT_EQ(check.errors(), "") << "event " << i << " (" << what.str() << ") with FUWA_SEED=" << seed;
    }
    // The walk must have reached every state, or it proves little.
    EXPECT_GT(drills, 50);
    EXPECT_GT(guides, 5);
    EXPECT_GT(corrects, 1000);
    EXPECT_GT(bySpace, 20);
    EXPECT_GT(byClock, 20);
    std::cout << drills << " drills (" << bySpace << " ended by space, " << byClock << " by the clock), "
              << guides << " guides, " << corrects << " correct presses" << std::endl;
}

}  // namespace
}  // namespace fuwa::test
