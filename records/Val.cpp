#include "Val.h"

#include <charconv>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace {

// Decimal digits that every int64 below 10^15 holds, and every double holds exactly.
constexpr std::size_t kExactDigits = 15;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The 1-based position of index i, for the error report.
int Position(std::size_t i) { return i < std::size_t(INT_MAX) ? int(i + 1) : INT_MAX; }

std::size_t SkipBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

std::size_t SkipDigits(std::string_view text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

}  // namespace

double ValReal(std::string_view text, int& errorPos) {
    const std::size_t start = SkipBlanks(text);
    std::size_t i = start;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t mantissa = i;  // from_chars takes no "+", so the sign is applied below

    std::size_t digits = SkipDigits(text, i) - i;
    i += digits;
    if (i < text.size() && text[i] == '.') {
        const std::size_t fraction = SkipDigits(text, i + 1) - (i + 1);
        digits += fraction;
        i += 1 + fraction;
    }
    if (digits == 0) {
        errorPos = Position(i);
        return 0;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t end = SkipDigits(text, i);
        if (end == i) {
            errorPos = Position(i);
            return 0;
        }
        i = end;
    }
    if (i < text.size()) {
        errorPos = Position(i);
        return 0;
    }

    const bool negative = text[start] == '-';
    // Up to 15 digits without an exponent, as the record fields are written: the digits are a
    // whole number that a double holds exactly, and so is the power of ten of the fraction, so
    // their one division is rounded once, correctly, as from_chars rounds.
    const std::size_t written = i - mantissa;
    if (digits <= kExactDigits && (written == digits || written == digits + 1)) {
        int64_t whole = 0;
        std::size_t fraction = 0;
        for (std::size_t d = mantissa; d < i; ++d) {
            if (text[d] == '.') {
                fraction = i - d - 1;
                continue;
            }
            whole = whole * 10 + (text[d] - '0');
        }
        static constexpr double kPowersOfTen[kExactDigits + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        errorPos = 0;
        const double value = double(whole) / kPowersOfTen[fraction];
        return negative ? -value : value;
    }

    // The text is well formed, so from_chars can only fail on a magnitude that double cannot
    // hold (overflow to infinity or underflow to zero): such a number counts as no number.
    double value = 0;
    const char* first = text.data() + mantissa;
    const char* last = text.data() + text.size();
#if defined(__EMSCRIPTEN__)
    // The browser build's C++ library has no floating-point from_chars; strtod, in the C locale
    // there, reads the same well-formed text and reports the same out-of-range magnitudes.
    const std::string number(first, last);
    char* end = nullptr;
    errno = 0;
    value = std::strtod(number.c_str(), &end);
    if (errno == ERANGE || end != number.c_str() + number.size()) {
#else
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc() || ptr != last) {
#endif
        errorPos = Position(start);
        return 0;
    }
    errorPos = 0;
    return negative ? -value : value;
}

int32_t ValInt(std::string_view text, int& errorPos) {
    std::size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digits = i;
    // The magnitude is gathered in 64 bits and stopped as soon as it leaves the 32-bit range.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
    int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) {
            errorPos = Position(i);
            return 0;
        }
    }
    if (i == digits || i < text.size()) {
        errorPos = Position(i);
        return 0;
    }
    errorPos = 0;
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}
