// The extended real's operations, native long double against the software type, on values
// like the plate's: what the software type would cost where long double could be used.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>

#include "checked.h"
#include "soft_extended.h"

namespace {

constexpr std::size_t kValues = 256;  // a power of two, cycled through by masking

// Precipitation and drain values as the records give them (tenths and hundredths).
std::array<double, kValues> RecordValues() {
    std::array<double, kValues> values{};
    for (std::size_t i = 0; i < kValues; ++i) values[i] = double((i * 37) % 400) + (i % 3 == 0 ? 0.5 : 0);
    return values;
}

template <class Real, class Operation>
void Binary(benchmark::State& state, Operation operation) {
    std::array<Real, kValues> values{};
    const std::array<double, kValues> record = RecordValues();
    for (std::size_t i = 0; i < kValues; ++i) values[i] = Real(record[i] + 1);
    std::size_t i = 0;
    for (auto _ : state) {
        Real result = operation(values[i % kValues], values[(i + 7) % kValues]);
        benchmark::DoNotOptimize(result);
        ++i;
    }
}

template <class Real>
void BM_Add(benchmark::State& state) {
    Binary<Real>(state, [](Real a, Real b) { return a + b; });
}
template <class Real>
void BM_Multiply(benchmark::State& state) {
    Binary<Real>(state, [](Real a, Real b) { return a * b; });
}
template <class Real>
void BM_Divide(benchmark::State& state) {
    Binary<Real>(state, [](Real a, Real b) { return a / b; });
}

// The plate's drain bar: a record value times SCHAAL, divided by 10, rounded half to even.
template <class Real>
void BM_DrainPixels(benchmark::State& state) {
    const std::array<double, kValues> record = RecordValues();
    const Real SCHAAL = Real(15) / 100;
    std::size_t i = 0;
    for (auto _ : state) {
        int64_t pixels = RoundEven(Real(record[i % kValues]) * SCHAAL / 10);
        benchmark::DoNotOptimize(pixels);
        ++i;
    }
}

BENCHMARK_TEMPLATE(BM_Add, long double);
BENCHMARK_TEMPLATE(BM_Add, SoftExtended);
BENCHMARK_TEMPLATE(BM_Multiply, long double);
BENCHMARK_TEMPLATE(BM_Multiply, SoftExtended);
BENCHMARK_TEMPLATE(BM_Divide, long double);
BENCHMARK_TEMPLATE(BM_Divide, SoftExtended);
BENCHMARK_TEMPLATE(BM_DrainPixels, long double);
BENCHMARK_TEMPLATE(BM_DrainPixels, SoftExtended);

}  // namespace

BENCHMARK_MAIN();
