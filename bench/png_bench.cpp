// A plate written as a PNG file, as the export tool writes each of a series: one writer for the
// whole series, the picture the tool draws of the sample data set's first plate.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "plate_session.h"
#include "png_image.h"

namespace {

PaletteImage FirstPlate() {
    std::filesystem::current_path(DRELMIKS_SAMPLE_DIR);
    PlateSession session(1);
    int32_t windowStart = 0;
    int16_t days = 0;
    return session.render(PlateView{}, windowStart, days);
}

const std::string kOut = (std::filesystem::temp_directory_path() / "drelmiks-png-bench.png").string();

void BM_WritePlateWithOneWriter(benchmark::State& state) {
    const PaletteImage plate = FirstPlate();
    PngWriter writer;
    std::string why;
    for (auto _ : state)
        if (!writer.write(kOut, plate, why)) state.SkipWithError(why.c_str());
    state.counters["bytes"] = double(std::filesystem::file_size(kOut));
    std::filesystem::remove(kOut);
}
BENCHMARK(BM_WritePlateWithOneWriter)->Unit(benchmark::kMicrosecond);

// A writer for each picture, as a program that writes a single one does.
void BM_WritePlateWithAWriterEach(benchmark::State& state) {
    const PaletteImage plate = FirstPlate();
    std::string why;
    for (auto _ : state)
        if (!WritePng(kOut, plate, why)) state.SkipWithError(why.c_str());
    std::filesystem::remove(kOut);
}
BENCHMARK(BM_WritePlateWithAWriterEach)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
