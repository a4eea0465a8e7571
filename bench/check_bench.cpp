// The data checker's speed in MB/s over a 64 MB daily file held in memory, so that the figure is
// the checks' own and not the disk's: once garbled (nearly every field a finding, counted but
// not listed) and once shaped like real data (the sample repeated, rarely spoiled).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "data_check.h"
#include "fields.h"

namespace {

constexpr std::size_t kDailyBytes = 64 << 20;

std::string ReadSample(const char* name) {
    std::ifstream in(std::string(DRELMIKS_SAMPLE_DIR "/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Garbled() {
    std::mt19937 random(1963);
    std::string bytes(kDailyBytes, ' ');
    for (char& c : bytes) c = char(0x20 + random() % 95);  // printable ASCII
    return bytes;
}

// The sample's days over and over, one byte in about 1500 overwritten.
std::string RepeatedSample() {
    const std::string sample = ReadSample(fields::kDailyFileName);
    std::string bytes;
    while (bytes.size() < kDailyBytes) bytes += sample;
    bytes.resize(kDailyBytes);
    std::mt19937 random(1971);
    for (std::size_t i = 0; i < kDailyBytes / 1500; ++i) bytes[random() % kDailyBytes] = 'x';
    return bytes;
}

void Check(benchmark::State& state, const std::string& daily) {
    const std::string profiles = ReadSample(fields::kProfileFileName);
    int64_t findings = 0;
    for (auto _ : state) {
        BytesSource dailySource(daily), profileSource(profiles);
        const CheckResult result = CheckDataSet(
            dailySource, profileSource, [](const Finding& f) { benchmark::DoNotOptimize(f.problem.data()); });
        findings = result.total();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(daily.size()));
    state.counters["findings"] = double(findings);
}

void BM_CheckGarbled(benchmark::State& state) { Check(state, Garbled()); }
void BM_CheckRepeatedSample(benchmark::State& state) { Check(state, RepeatedSample()); }
BENCHMARK(BM_CheckGarbled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckRepeatedSample)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
