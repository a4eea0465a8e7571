// Checked integer arithmetic: where each operation stops with a run-time error and where it
// still gives the exact result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "checked.h"
#include "error_code.h"

namespace {

constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// One checked computation, the run-time error it must end with (0: none) and, without an
// error, the exact result it must give.
struct CheckedCase {
    const char* name;
    std::function<int64_t()> compute;
    int error;
    int64_t result;
};

void PrintTo(const CheckedCase& c, std::ostream* os) { *os << c.name; }

void ExpectOutcome(const CheckedCase& c) {
    int64_t result = 0;
    EXPECT_EQ(RunErrorCode([&] { result = c.compute(); }), c.error);
    if (c.error == 0) {
        EXPECT_EQ(result, c.result);
    }
}

std::string CaseName(const testing::TestParamInfo<CheckedCase>& info) { return info.param.name; }

// ---- Checked<T>: a value assigned to a narrower variable ----------------------------------

class CheckedConversion : public testing::TestWithParam<CheckedCase> {};

TEST_P(CheckedConversion, IsError201OutsideTheTargetRangeAndExactInside) { ExpectOutcome(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Int16, CheckedConversion,
    testing::Values(CheckedCase{"Max", [] { return Checked<int16_t>(32767); }, 0, 32767},
                    CheckedCase{"Min", [] { return Checked<int16_t>(-32768); }, 0, -32768},
                    CheckedCase{"AboveMax", [] { return Checked<int16_t>(32768); }, 201, 0},
                    CheckedCase{"BelowMin", [] { return Checked<int16_t>(-32769); }, 201, 0},
                    CheckedCase{"FromInt64", [] { return Checked<int16_t>(int64_t{1} << 32); }, 201, 0},
                    // An unsigned source compares by value, not by its bits reinterpreted.
                    CheckedCase{"FromUnsigned", [] { return Checked<int16_t>(65535u); }, 201, 0},
                    CheckedCase{"NegativeToUnsigned", [] { return Checked<uint16_t>(-1); }, 201, 0}),
    CaseName);

// ---- Add, Sub, Mul: 32-bit computation, 64-bit when an operand is 64-bit -------------------

class CheckedArithmetic : public testing::TestWithParam<CheckedCase> {};

TEST_P(CheckedArithmetic, IsError215OnOverflowOfItsComputationAndExactAtTheLimits) {
    ExpectOutcome(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    AddSubMul, CheckedArithmetic,
    testing::Values(
        CheckedCase{"AddToMax32", [] { return Add(kMax32 - 1, 1); }, 0, kMax32},
        CheckedCase{"AddPastMax32", [] { return Add(kMax32, 1); }, 215, 0},
        CheckedCase{"AddToMin32", [] { return Add(kMin32 + 1, -1); }, 0, kMin32},
        CheckedCase{"AddPastMin32", [] { return Add(kMin32, -1); }, 215, 0},
        // 16-bit operands are computed in 32 bits, so their sum may leave the 16-bit range.
        CheckedCase{"AddInt16PastInt16",
                    [] { return Add(int16_t{32767}, int16_t{1}); }, 0, 32768},
        CheckedCase{"AddInt32AndInt64", [] { return Add(kMax32, int64_t{1}); }, 0, int64_t{kMax32} + 1},
        CheckedCase{"AddToMax64", [] { return Add(kMax64 - 1, 1); }, 0, kMax64},
        CheckedCase{"AddPastMax64", [] { return Add(kMax64, 1); }, 215, 0},

        CheckedCase{"SubToMin32", [] { return Sub(kMin32 + 1, 1); }, 0, kMin32},
        CheckedCase{"SubPastMin32", [] { return Sub(kMin32, 1); }, 215, 0},
        CheckedCase{"SubToMax32", [] { return Sub(kMax32 - 1, -1); }, 0, kMax32},
        CheckedCase{"SubPastMax32", [] { return Sub(0, kMin32); }, 215, 0},
        CheckedCase{"SubInt32AndInt64", [] { return Sub(kMin32, int64_t{1}); }, 0, int64_t{kMin32} - 1},
        CheckedCase{"SubToMin64", [] { return Sub(kMin64 + 1, 1); }, 0, kMin64},
        CheckedCase{"SubPastMin64", [] { return Sub(kMin64, 1); }, 215, 0},

        CheckedCase{"MulMinus1ToMax32", [] { return Mul(kMin32 + 1, -1); }, 0, kMax32},
        CheckedCase{"MulMin32ByMinus1", [] { return Mul(kMin32, -1); }, 215, 0},
        CheckedCase{"MulToMin32", [] { return Mul(-65536, 32768); }, 0, kMin32},
        CheckedCase{"MulPastMax32", [] { return Mul(65536, 32768); }, 215, 0},
        CheckedCase{"MulInt32AndInt64", [] { return Mul(kMin32, int64_t{-1}); }, 0, -int64_t{kMin32}},
        CheckedCase{"MulMin64ByMinus1", [] { return Mul(kMin64, -1); }, 215, 0},
        CheckedCase{"MulPastMax64", [] { return Mul(int64_t{1} << 32, int64_t{1} << 31); }, 215, 0}),
    CaseName);

// ---- RoundEven: a real to the nearest 64-bit integer, halves to even ----------------------

// 2^63: the first integer above int64's range, exact in every floating type.
constexpr long double kTwoTo63 = 0x1p63L;
// The cases right at the 64-bit limits need a long double that holds every int64 exactly.
constexpr bool kExactInt64 = std::numeric_limits<long double>::digits >= 64;

class CheckedRounding : public testing::TestWithParam<CheckedCase> {};

TEST_P(CheckedRounding, IsError201WhenNotFiniteOrOutsideInt64AndRoundsHalvesToEven) {
    ExpectOutcome(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    RoundEven, CheckedRounding,
    testing::Values(
        CheckedCase{"PlusInfinity", [] { return RoundEven(HUGE_VALL); }, 201, 0},
        CheckedCase{"MinusInfinity", [] { return RoundEven(-HUGE_VALL); }, 201, 0},
        CheckedCase{"NaN", [] { return RoundEven(std::nanl("")); }, 201, 0},
        CheckedCase{"Plus9Point3E18", [] { return RoundEven(9.3e18L); }, 201, 0},
        CheckedCase{"Minus9Point3E18", [] { return RoundEven(-9.3e18L); }, 201, 0},
        CheckedCase{"PlusHalf", [] { return RoundEven(0.5L); }, 0, 0},
        CheckedCase{"OneAndAHalf", [] { return RoundEven(1.5L); }, 0, 2},
        CheckedCase{"TwoAndAHalf", [] { return RoundEven(2.5L); }, 0, 2},
        CheckedCase{"MinusHalf", [] { return RoundEven(-0.5L); }, 0, 0},
        CheckedCase{"MinusTwoAndAHalf", [] { return RoundEven(-2.5L); }, 0, -2},
        CheckedCase{"MinusOneAndAHalf", [] { return RoundEven(-1.5L); }, 0, -2}),
    CaseName);

class CheckedRoundingAtTheLimits : public testing::TestWithParam<CheckedCase> {};

// Every int64 fits, up to the last; a value that rounds past it does not.
TEST_P(CheckedRoundingAtTheLimits, GivesEveryInt64AndError201JustPastThem) {
    if (!kExactInt64) GTEST_SKIP() << "long double cannot hold every int64 here";
    ExpectOutcome(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    RoundEven, CheckedRoundingAtTheLimits,
    testing::Values(
        CheckedCase{"LastInt64", [] { return RoundEven(kTwoTo63 - 1); }, 0, kMax64},
        CheckedCase{"FirstInt64", [] { return RoundEven(-kTwoTo63); }, 0, kMin64},
        CheckedCase{"HalfAboveFirstInt64", [] { return RoundEven(-kTwoTo63 + 0.5L); }, 0, kMin64},
        CheckedCase{"HalfBelowTwoTo63", [] { return RoundEven(kTwoTo63 - 0.5L); }, 201, 0},
        CheckedCase{"TwoTo63", [] { return RoundEven(kTwoTo63); }, 201, 0},
        CheckedCase{"OneBelowMinusTwoTo63", [] { return RoundEven(-kTwoTo63 - 1); }, 201, 0}),
    CaseName);

}  // namespace
