// One language change on the introduction screen: from the arrow key to the screen redrawn in
// the next language, measured between two key waits of the language bar, headless.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "DRELMIKS.h"
#include "ProgramContext.h"
#include "headless.h"
#include "keys.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_LanguageChange(benchmark::State& state) {
    ProgramContext program(std::make_unique<HeadlessBackend>());
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    std::vector<Clock::time_point> waits;
    backend.onKeyWait([&waits](std::size_t, const PaletteImage&) { waits.push_back(Clock::now()); });
    program.openWindow();
    DRELMIKS::INITIEER();

    for (auto _ : state) {
        // The screen is drawn and waits; the arrow changes the language and it waits again.
        backend.addKeys({keys::Right, keys::Enter});
        DRELMIKS::KIESTAAL();
        const auto n = waits.size();
        state.SetIterationTime(std::chrono::duration<double>(waits[n - 1] - waits[n - 2]).count());
    }
}
BENCHMARK(BM_LanguageChange)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
