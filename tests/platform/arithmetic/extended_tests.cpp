// The extended real of the plate: its worked numbers on every target, and on x86 the software
// type against the x87 unit itself, operation by operation and bit by bit.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "checked.h"
#include "error_code.h"
#include "extended.h"
#include "soft_extended.h"

namespace {

// ---- The plate's worked numbers, in every real type this target can use -----------------

template <class Real>
class PlateArithmetic : public testing::Test {};

#if DRELMIKS_NATIVE_EXTENDED
using RealTypes = testing::Types<long double, SoftExtended>;
#else
using RealTypes = testing::Types<SoftExtended>;  // Extended itself
#endif
TYPED_TEST_SUITE(PlateArithmetic, RealTypes);

// The products of SCHAAL land on or just beside halves; a format with more or fewer bits than
// 64 lands on other sides of them (in quad, 190 x 0.15 is exactly 28.5 and rounds to 28).
TYPED_TEST(PlateArithmetic, RoundsThePlatesProductsToTheWorkedPixelOffsets) {
    using Real = TypeParam;
    const Real SCHAAL = Real(15) / 100;
    struct Case {
        const char* what;
        Real value;
        int64_t pixels;
    };
    const Case cases[] = {
        {"precipitation 10 x SCHAAL, exactly 1.5", Real(10.0) * SCHAAL, 2},
        {"precipitation 30 x SCHAAL, exactly 4.5", Real(30.0) * SCHAAL, 4},
        {"precipitation 70 x SCHAAL, exactly 10.5", Real(70.0) * SCHAAL, 10},
        {"precipitation 190 x SCHAAL, just above 28.5", Real(190.0) * SCHAAL, 29},
        {"precipitation 400 x SCHAAL", Real(400.0) * SCHAAL, 60},
        {"drain 700 x SCHAAL / 10", Real(700.0) * SCHAAL / 10, 11},
        {"drain 900 x SCHAAL / 10", Real(900.0) * SCHAAL / 10, 14},
        {"drain 2667 x SCHAAL / 10", Real(2667.0) * SCHAAL / 10, 40},
        {"drain tick 4: 4 x 100 x SCHAAL", Real(4 * 100) * SCHAAL, 60},
        {"free water 26 cm: (26 - 25) x SCHAAL x 400 / 25", Real(26 - 25) * SCHAAL * 400 / 25, 2},
        {"free water 0 cm: (0 - 25) x SCHAAL x 400 / 25", Real(0 - 25) * SCHAAL * 400 / 25, -60},
        {"profile mean 252.5 / 5, exactly 50.5", Real(252.5) / 5, 50},
        {"profile mean 257.5 / 5, exactly 51.5", Real(257.5) / 5, 52},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundEven(c.value), c.pixels) << c.what;
    // The halves are exact, and 190 x SCHAAL lies above its half, not on it.
    EXPECT_TRUE(Real(10.0) * SCHAAL == Real(1.5));
    EXPECT_TRUE(Real(70.0) * SCHAAL == Real(10.5));
    EXPECT_TRUE(Real(190.0) * SCHAAL > Real(28.5));
}

// ---- The software type against the x87 unit --------------------------------------------

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && (defined(__x86_64__) || defined(__i386__))

// Each random test compares this many operations of each kind; with four arithmetic
// operations on every pair that makes over ten million, a few seconds in all.
constexpr int kRandomPairs = 2'600'000;
constexpr int kRandomConversions = 1'000'000;

SoftExtended Soft(long double x) {
    uint64_t significand = 0;
    uint16_t signExponent = 0;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&signExponent, reinterpret_cast<const char*>(&x) + 8, 2);
    return SoftExtended::FromBits(signExponent, significand);
}

long double Native(SoftExtended x) {
    long double result = 0;  // the six padding bytes stay zero
    const uint64_t significand = x.significand();
    const uint16_t signExponent = x.signExponent();
    std::memcpy(&result, &significand, 8);
    std::memcpy(reinterpret_cast<char*>(&result) + 8, &signExponent, 2);
    return result;
}

bool SameBits(SoftExtended a, SoftExtended b) {
    return a.significand() == b.significand() && a.signExponent() == b.signExponent();
}

std::string Hex(SoftExtended x) {
    char text[32];
    std::snprintf(text, sizeof text, "%04x:%016llx", x.signExponent(),
                  static_cast<unsigned long long>(x.significand()));
    return text;
}

// Counts disagreements and describes the first few.
class Differences {
public:
    void Check(const char* op, SoftExtended a, SoftExtended b, SoftExtended x87, SoftExtended soft) {
        if (SameBits(x87, soft)) return;
        if (++count_ <= 10)
            ADD_FAILURE() << Hex(a) << ' ' << op << ' ' << Hex(b) << ": x87 " << Hex(x87) << ", software "
                          << Hex(soft);
    }
    void CheckFlag(const char* op, SoftExtended a, SoftExtended b, bool x87, bool soft) {
        if (x87 == soft) return;
        if (++count_ <= 10)
            ADD_FAILURE() << Hex(a) << ' ' << op << ' ' << Hex(b) << ": x87 " << x87 << ", software " << soft;
    }
    int count() const { return count_; }

private:
    int count_ = 0;
};

// Runs every operation on one pair both ways.
void CompareOperations(SoftExtended a, SoftExtended b, Differences& differences) {
    const long double x = Native(a), y = Native(b);
    differences.Check("+", a, b, Soft(x + y), a + b);
    differences.Check("-", a, b, Soft(x - y), a - b);
    differences.Check("*", a, b, Soft(x * y), a * b);
    differences.Check("/", a, b, Soft(x / y), a / b);
    differences.CheckFlag("<", a, b, x < y, a < b);
    differences.CheckFlag("<=", a, b, x <= y, a <= b);
    differences.CheckFlag("==", a, b, x == y, a == b);
}

// Values where formats and rounding rules part: zeros, the ends of the denormal and normal
// ranges, infinities, NaNs quiet and signalling, halves, the limits of int64 and the
// plate's own constants.
std::vector<SoftExtended> EdgeValues() {
    const long double plate[] = {0.15L, 15.0L, 12.0L, 10.0L, 400.0L, 25.0L, 5.0L, 100.0L,
                                 190 * 0.15L, 28.5L, 0.5L, 1.5L, 2.5L, 1.0L, 252.5L, 0x1p63L,
                                 0x1p63L - 1, 0x1p62L, 0x1p64L - 1};
    std::vector<SoftExtended> values;
    for (long double v : plate) values.push_back(Soft(v));
    const uint64_t top = uint64_t{1} << 63;
    values.push_back(SoftExtended::FromBits(0, 0));                  // +0
    values.push_back(SoftExtended::FromBits(0, 1));                  // smallest denormal
    values.push_back(SoftExtended::FromBits(0, top - 1));            // largest denormal
    values.push_back(SoftExtended::FromBits(0, 0x5555555555555555));  // a denormal
    values.push_back(SoftExtended::FromBits(1, top));                // smallest normal
    values.push_back(SoftExtended::FromBits(1, ~uint64_t{0}));
    values.push_back(SoftExtended::FromBits(0x7FFE, ~uint64_t{0}));  // largest finite
    values.push_back(SoftExtended::FromBits(0x7FFE, top));
    values.push_back(SoftExtended::FromBits(0x3FFF + 8191, top));    // squares overflow
    values.push_back(SoftExtended::FromBits(0x3FFF - 8192, top));    // squares underflow
    values.push_back(SoftExtended::FromBits(0x7FFF, top));           // infinity
    values.push_back(SoftExtended::FromBits(0x7FFF, top | (top >> 1)));      // quiet NaN
    values.push_back(SoftExtended::FromBits(0x7FFF, top | (top >> 1) | 5));  // quiet NaN
    values.push_back(SoftExtended::FromBits(0x7FFF, top | 1));               // signalling NaN
    values.push_back(SoftExtended::FromBits(0x7FFF, top | 7));               // signalling NaN
    const std::size_t positive = values.size();
    for (std::size_t i = 0; i < positive; ++i) values.push_back(-values[i]);
    return values;
}

// Random operands that reach every kind of value and, often, the cases where rounding is
// decided: neighbouring exponents (cancellation, carries), significands with few bits set
// (exact halves), the ends of the exponent range (denormal and infinite results).
class RandomOperands {
public:
    explicit RandomOperands(uint64_t seed) : random_(seed), edges_(EdgeValues()) {}

    SoftExtended Next() {
        switch (random_() % 8) {
        case 0: return edges_[random_() % edges_.size()];
        case 1: return Make(int(random_() % 0x8000), Significand());
        case 2: return Make(int(random_() % 140), Significand());  // around the denormals
        case 3: return Make(0x7FFE - int(random_() % 140), Significand());  // near overflow
        case 4: return Make(0x3FFF - 70 + int(random_() % 140), Sparse());
        case 5: return SoftExtended(int64_t(random_() % 200000) - 100000) / 2;  // halves
        default: return Make(0x3FFF - 70 + int(random_() % 140), Significand());
        }
    }

    // b near a: same region of exponents, often the same or an adjacent significand.
    SoftExtended Near(SoftExtended a) {
        const int exponent = (a.signExponent() & 0x7FFF) + int(random_() % 141) - 70;
        const uint64_t significand = random_() % 2 ? a.significand() + (random_() % 5) - 2 : Sparse();
        return Make(exponent, significand);
    }

    uint64_t Bits() { return random_(); }

private:
    uint64_t Significand() { return random_(); }
    // The top bit and up to three others.
    uint64_t Sparse() {
        uint64_t s = uint64_t{1} << 63;
        for (int n = int(random_() % 4); n > 0; --n) s |= uint64_t{1} << (random_() % 64);
        return s;
    }
    // A value the x87 unit itself could produce: a random sign, the exponent clamped to the
    // encoding, the integer bit set exactly when the exponent is not 0.
    SoftExtended Make(int exponent, uint64_t significand) {
        exponent = exponent < 0 ? 0 : exponent > 0x7FFF ? 0x7FFF : exponent;
        const uint64_t top = uint64_t{1} << 63;
        significand = exponent == 0 ? significand & ~top : significand | top;
        if (exponent == 0x7FFF && random_() % 2) significand = top;  // infinity rather than NaN
        return SoftExtended::FromBits(uint16_t(exponent | (random_() % 2 ? 0x8000 : 0)), significand);
    }

    std::mt19937_64 random_;
    std::vector<SoftExtended> edges_;
};

TEST(SoftExtendedAgainstX87, ThePlatesScaleHasTheX87Bits) {
    EXPECT_EQ(Hex(SoftExtended(15) / 100), Hex(Soft(0.15L)));
    EXPECT_EQ(Hex(SoftExtended(190) * (SoftExtended(15) / 100)), Hex(Soft(190 * 0.15L)));
#if DRELMIKS_NATIVE_EXTENDED
    EXPECT_EQ(Hex(Soft(Extended(15) / 100)), Hex(Soft(0.15L)));  // SCHAAL in long double
#endif
}

TEST(SoftExtendedAgainstX87, EveryPairOfEdgeValuesGivesTheSameBits) {
    const std::vector<SoftExtended> edges = EdgeValues();
    Differences differences;
    for (SoftExtended a : edges)
        for (SoftExtended b : edges) CompareOperations(a, b, differences);
    EXPECT_EQ(differences.count(), 0);
}

TEST(SoftExtendedAgainstX87, RandomArithmeticGivesTheSameBits) {
    RandomOperands operands(20261212);
    Differences differences;
    for (int i = 0; i < kRandomPairs; ++i) {
        const SoftExtended a = operands.Next();
        const SoftExtended b = i % 2 ? operands.Next() : operands.Near(a);
        CompareOperations(a, b, differences);
    }
    EXPECT_EQ(differences.count(), 0);
    testing::Test::RecordProperty("arithmetic_operations", 4 * kRandomPairs);
}

TEST(SoftExtendedAgainstX87, ConversionsFromIntegersAndDoublesGiveTheSameBits) {
    RandomOperands operands(4);
    Differences differences;
    const SoftExtended none = SoftExtended(0);
    for (int i = 0; i < kRandomConversions; ++i) {
        // Integers of every width, so that all 64 significand positions are used.
        const int64_t n = int64_t(operands.Bits()) >> (operands.Bits() % 64);
        differences.Check("from int64", none, none, Soft(static_cast<long double>(n)), SoftExtended(n));
        const auto n16 = static_cast<int16_t>(n);
        differences.Check("from int16", none, none, Soft(static_cast<long double>(n16)), SoftExtended(n16));
        // Any double: normal, denormal, infinite, NaN quiet and signalling.
        double d = 0;
        const uint64_t bits = operands.Bits();
        std::memcpy(&d, &bits, sizeof d);
        differences.Check("from double", none, none, Soft(static_cast<long double>(d)), SoftExtended(d));
    }
    for (int64_t n : {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), int64_t{0}})
        differences.Check("from int64", none, none, Soft(static_cast<long double>(n)), SoftExtended(n));
    EXPECT_EQ(differences.count(), 0);
}

// To an integer, the nearest with halves to even, as RoundEven does for long double: the
// same integer, or the same run-time error for values that are not finite or do not fit.
TEST(SoftExtendedAgainstX87, RoundingToIntegersGivesTheSameIntegerOrError) {
    RandomOperands operands(1967);
    std::vector<SoftExtended> values = EdgeValues();
    for (int i = 0; i < kRandomConversions; ++i) {
        const SoftExtended v = operands.Next();
        if (i % 64 == 0) {  // anything, mostly outside int64 (a run-time error)
            values.push_back(v);
            continue;
        }
        // Magnitudes from 1/4 to 2^65, often a half from an integer.
        const auto exponent = uint16_t(0x3FFF - 2 + operands.Bits() % 67);
        const SoftExtended magnitude = SoftExtended::FromBits(exponent, v.significand() | (uint64_t{1} << 63));
        values.push_back(SoftExtended(int64_t(operands.Bits() % 8) - 4) / 2 + magnitude);
    }
    int differences = 0;
    for (SoftExtended v : values) {
        int64_t x87 = 0, soft = 0;
        const int x87Error = RunErrorCode([&] { x87 = RoundEven(Native(v)); });
        const int softError = RunErrorCode([&] { soft = RoundEven(v); });
        if (x87Error == softError && x87 == soft) continue;
        if (++differences <= 10)
            ADD_FAILURE() << Hex(v) << ": x87 " << x87 << " (error " << x87Error << "), software " << soft
                          << " (error " << softError << ")";
    }
    EXPECT_EQ(differences, 0);
}

#else

TEST(SoftExtendedAgainstX87, NeedsAnX87Unit) {
    GTEST_SKIP() << "long double is not the x87 format on this target: there is nothing to compare with";
}

#endif

}  // namespace
