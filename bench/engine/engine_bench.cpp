// Engine time of a judged key press and of the results, on the recording
// screen with recording off, and the heap allocations of each (that a drill's
// keys allocate nothing is a test: engine_allocation_tests).
#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "elements.h"
#include "fake_screen.h"
#include "platform.h"
#include "practice.h"

namespace {

using fuwa::PracticeEngine;
namespace el = fuwa::el;

class StepClock final : public fuwa::Clock {
public:
    std::uint32_t tick = 0;
    std::uint32_t tickMs() override { return tick += 7; }
    std::uint32_t seedCounter() override { return tick * 2654435761u; }
};

// A started program on the fake screen, with every sound choice that makes
// calls (the silent sound still gets them).
struct Program {
    fuwa::test::FakeScreen screen;
    StepClock clock;
    fuwa::SilentSound sound;
    fuwa::Random random;
    PracticeEngine engine{screen, clock, sound, random};

    explicit Program(int mode) {
        screen.recording = false;
        screen.setScreenSize(1024, 768);
        screen[el::FuwaForm1].width = 1024;
        engine.FormCreate();
        screen.select(el::ModeSelect, mode);
        screen.select(el::KeySelect, 0);
        screen.select(el::SoundSelect, fuwa::kSoundAll);
    }
    void arm() {
        engine.ActOKExecute();
        engine.FormKeyPress(U' ');
    }
    char32_t right() const { return engine.keys().CurrentKey; }
};

void BM_KeyPressCorrect(benchmark::State& state) {
    Program p(fuwa::mode::AllRows);
    p.arm();
    const std::size_t before = fuwa::test::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(p.engine.FormKeyPress(p.right()));
    state.counters["allocs/press"] =
        benchmark::Counter(double(fuwa::test::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeyPressCorrect);

void BM_KeyPressMiss(benchmark::State& state) {
    Program p(fuwa::mode::AllRows);
    p.arm();
    const char32_t wrong[] = {U'Q', U'\r', 0xE9, U'ａ'};
    std::size_t i = 0;
    const std::size_t before = fuwa::test::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(p.engine.FormKeyPress(wrong[i++ & 3]));
    state.counters["allocs/press"] =
        benchmark::Counter(double(fuwa::test::Allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeyPressMiss);

// The space that ends a practice drill of 40 hits and 4 misses: the end steps
// and ShowResults (accuracy, counters, slowest and fastest key).
void BM_EndBySpaceWithResults(benchmark::State& state) {
    Program p(fuwa::mode::HomeRow);
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        p.arm();
        for (int i = 0; i < 40; ++i) {
            p.engine.FormKeyPress(p.right());
            if (i % 10 == 0) p.engine.FormKeyPress(U'Z');
        }
        state.ResumeTiming();
        const std::size_t before = fuwa::test::Allocations();
        p.engine.FormKeyPress(U' ');
        allocations += fuwa::test::Allocations() - before;
    }
    state.counters["allocs/end"] =
        benchmark::Counter(double(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EndBySpaceWithResults);

// The same end with the history listening: the record of the drill is made
// on the way (the shell then hands it to its writer thread).
void BM_EndBySpaceWithRecord(benchmark::State& state) {
    struct Discard final : fuwa::DrillListener {
        void drillEnded(fuwa::history::DrillRecord record) override { benchmark::DoNotOptimize(record); }
    } listener;
    Program p(fuwa::mode::AllRows);
    p.engine.setDrillListener(&listener);
    for (auto _ : state) {
        state.PauseTiming();
        p.arm();
        for (int i = 0; i < 200; ++i) {
            p.engine.FormKeyPress(p.right());
            if (i % 10 == 0) p.engine.FormKeyPress(U'Z');
        }
        state.ResumeTiming();
        p.engine.FormKeyPress(U' ');
    }
}
BENCHMARK(BM_EndBySpaceWithRecord);

// The 60th clock tick of an exam: the end by the clock and the grade.
void BM_ExamEndByClock(benchmark::State& state) {
    Program p(fuwa::mode::Exam);
    for (auto _ : state) {
        state.PauseTiming();
        p.arm();
        for (int i = 0; i < 60; ++i) p.engine.FormKeyPress(p.right());
        for (int i = 0; i < fuwa::kDrillSeconds - 1; ++i) p.engine.Timer3Timer();
        state.ResumeTiming();
        p.engine.Timer3Timer();
    }
}
BENCHMARK(BM_ExamEndByClock);

}  // namespace

BENCHMARK_MAIN();
