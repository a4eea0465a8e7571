// One whole 640 x 480 picture presented to the real SDL window, at scale 1 and 2: the most that
// showing the picture at a key wait can cost.
// Needs a display (for example Xvfb :99 with DISPLAY=:99); without one it reports the skip.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "image.h"
#include "keybuffer.h"
#include "sdl_window.h"

namespace {

// Two pictures that differ in every row, shown in turn: each present sends the whole picture
// (the window sends only the rows that changed since the last one). Argument: the scale.
void BM_PresentToRealWindow(benchmark::State& state) {
    const int scale = int(state.range(0));
    // One window per scale for all runs, as the program has one: SDL's video is not started
    // again for every repetition.
    static std::map<int, std::unique_ptr<SdlBackend>> windows;
    auto& made = windows[scale];
    if (!made) made = std::make_unique<SdlBackend>(WindowOptions{scale, false});
    SdlBackend& window = *made;
    std::string why;
    if (!window.open("Morvenbek data presentation", why)) {
        state.SkipWithError(("skipped, no window: " + why).c_str());
        return;
    }
    PaletteImage pictures[2];  // every palette entry, in bands
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < PaletteImage::kHeight; ++y)
            for (int x = 0; x < PaletteImage::kWidth; ++x) pictures[i].set(x, y, uint8_t((x / 40 + y / 30 + i) % 16));
    KeyBuffer keys;
    int next = 0;
    for (auto _ : state) {
        window.present(pictures[next]);
        next ^= 1;
        window.poll(keys);  // as at a key wait; keeps the event queue short
    }
}
BENCHMARK(BM_PresentToRealWindow)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)  // the same count in every repetition, which the aggregates need
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
