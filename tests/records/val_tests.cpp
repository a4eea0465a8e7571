#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <climits>
#include <random>
#include <string>

#include "Val.h"

namespace {

struct IntCase {
    std::string text;
    int32_t value;
    int errorPos;
};

class ValIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(ValIntTest, ConvertsTheWholeFieldOrGivesZeroAndTheErrorPosition) {
    const IntCase& c = GetParam();
    int errorPos = -1;
    EXPECT_EQ(ValInt(c.text, errorPos), c.value);
    EXPECT_EQ(errorPos, c.errorPos);
}

INSTANTIATE_TEST_SUITE_P(Fields, ValIntTest, testing::Values(
    IntCase{"  12", 12, 0},
    IntCase{"0012", 12, 0},
    IntCase{"  85", 85, 0},
    IntCase{"12  ", 0, 3},  // a blank after the digits is a character left over
    IntCase{" 85 ", 0, 4},
    IntCase{"-012", -12, 0},
    IntCase{"+7", 7, 0},
    IntCase{"\t 42", 42, 0},
    IntCase{"4\t2", 0, 2},
    IntCase{"    ", 0, 5},  // no digit at all
    IntCase{"", 0, 1},
    IntCase{"-", 0, 2},
    IntCase{"+", 0, 2},
    IntCase{"- 5", 0, 2},
    IntCase{"1.5", 0, 2},
    IntCase{"1e3", 0, 2},
    IntCase{"x", 0, 1},
    IntCase{"$1F", 0, 1},  // base prefixes are no numbers here
    IntCase{"%101", 0, 1},
    IntCase{"&17", 0, 1},
    IntCase{"0x1F", 0, 2},
    IntCase{"X1F", 0, 1},
    IntCase{"2147483647", INT32_MAX, 0},
    IntCase{"-2147483648", INT32_MIN, 0},
    IntCase{"2147483648", 0, 10},  // the digit that leaves the 32-bit range
    IntCase{"-2147483649", 0, 11},
    IntCase{"99999999999999999999", 0, 10}));

struct RealCase {
    std::string text;
    double value;
    int errorPos;
};

class ValRealTest : public testing::TestWithParam<RealCase> {};

TEST_P(ValRealTest, ConvertsTheWholeFieldOrGivesZeroAndTheErrorPosition) {
    const RealCase& c = GetParam();
    int errorPos = -1;
    EXPECT_EQ(ValReal(c.text, errorPos), c.value);
    EXPECT_EQ(errorPos, c.errorPos);
}

INSTANTIATE_TEST_SUITE_P(Fields, ValRealTest, testing::Values(
    RealCase{"  12", 12, 0},
    RealCase{"12  ", 0, 3},
    RealCase{"    ", 0, 5},
    RealCase{" 1.5", 1.5, 0},
    RealCase{"1.5 ", 0, 4},
    RealCase{"-012", -12, 0},
    RealCase{"+1.5", 1.5, 0},
    RealCase{"\t2.5", 2.5, 0},
    RealCase{".5", 0.5, 0},
    RealCase{"5.", 5, 0},
    RealCase{"1e3", 1000, 0},
    RealCase{"1E+2", 100, 0},
    RealCase{"25e-1", 2.5, 0},
    RealCase{"1e", 0, 3},  // an exponent needs digits
    RealCase{"1e+", 0, 4},
    RealCase{"e5", 0, 1},
    RealCase{".", 0, 2},
    RealCase{"-", 0, 2},
    RealCase{"+", 0, 2},
    RealCase{"", 0, 1},
    RealCase{"1 5", 0, 2},
    RealCase{"1.2.3", 0, 4},
    RealCase{"$12", 0, 1},
    RealCase{"0x1F", 0, 2},
    RealCase{"inf", 0, 1},
    RealCase{"nan", 0, 1},
    RealCase{"1e999", 0, 1},  // beyond the range of a double: no number
    RealCase{" -1e999", 0, 2},
    RealCase{"  1e-999", 0, 3},
    RealCase{"999999999999999", 999999999999999, 0},  // every digit kept
    RealCase{"-000000000000007", -7, 0},
    RealCase{"9007199254740993", 9007199254740992, 0},  // 2^53 + 1: rounded to the even neighbour
    RealCase{"12345678901234567", 12345678901234568, 0}));

// Decimals of up to 15 digits take a shorter way than other numbers: they must round exactly as
// the general reading does, at every length and place of the point, the hardest last digits
// included.
TEST(ValRealTest, DecimalsRoundAsTheGeneralReadingDoes) {
    std::mt19937_64 random(1963);
    for (int n = 0; n < 200000; ++n) {
        const int digits = 1 + int(random() % 15);
        std::string text = n % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) text += char('0' + random() % 10);
        const std::size_t point = random() % (digits + 1);
        text.insert(text.size() - point, ".");
        double expected = 0;
        const char* first = text.data() + (text[0] == '-');
        std::from_chars(first, text.data() + text.size(), expected);
        if (text[0] == '-') expected = -expected;
        int errorPos = -1;
        const double value = ValReal(text, errorPos);
        ASSERT_EQ(errorPos, 0) << text;
        ASSERT_EQ(std::signbit(value), std::signbit(expected)) << text;
        ASSERT_EQ(value, expected) << text;
    }
}

}  // namespace
