#include "decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace table {
namespace {

// Below 10^15 every whole number is exactly a double.
constexpr int kMaxDigits = 15;

// How LibreOffice Calc writes a number of its General format into a CSV file, as found by
// saving such files with it: the whole numbers that a double holds exactly (below 2^53) in all
// their digits; others to 15 significant digits, as plain decimals with at most 20 decimals
// from 1e-14 up to 1e15, and outside that as d.dddE+xxx with at least three exponent digits.
constexpr double kExactWhole = 9007199254740992.0;  // 2^53
constexpr int kSpreadsheetDigits = 15;
constexpr int kPlainSmallest = -14;  // the decimal exponent of the smallest plain decimal
constexpr int kMostDecimals = 20;

struct Decimal {
    bool negative = false;
    std::string digits;    // without leading zeros
    int64_t exponent = 0;  // value = digits × 10^exponent
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::optional<Decimal> ReadDecimal(std::string_view text) {
    Decimal d;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) d.negative = text[i++] == '-';
    std::size_t seen = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++seen)
        if (!d.digits.empty() || text[i] != '0') d.digits += text[i];
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++seen) {
            if (!d.digits.empty() || text[i] != '0') d.digits += text[i];
            --d.exponent;
        }
    }
    if (seen == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        const std::size_t start = i;
        int64_t e = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i)
            if (e < 100000) e = e * 10 + (text[i] - '0');
        if (i == start) return std::nullopt;
        d.exponent += negative ? -e : e;
    }
    if (i != text.size()) return std::nullopt;
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    return d;
}

int Decimals(int scale) { return scale == 100 ? 2 : scale == 10 ? 1 : 0; }

}  // namespace

std::string_view UnitsText(int64_t units, int scale, char (&buffer)[32]) {
    const int decimals = Decimals(scale);
    uint64_t magnitude = units < 0 ? 0 - uint64_t(units) : uint64_t(units);
    char* at = std::end(buffer);
    bool significant = false;  // a fraction digit other than a trailing zero has been written
    for (int d = 0; d < decimals; ++d) {
        const char digit = char('0' + magnitude % 10);
        magnitude /= 10;
        if (digit != '0' || significant) {
            *--at = digit;
            significant = true;
        }
    }
    if (significant) *--at = '.';
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (units < 0) *--at = '-';
    return {at, std::size_t(std::end(buffer) - at)};
}

std::string UnitsText(int64_t units, int scale) {
    char buffer[32];
    return std::string(UnitsText(units, scale, buffer));
}

std::string ValueText(double value, int scale) {
    if (value == std::floor(value) && std::fabs(value) < 1e15) return UnitsText(int64_t(value), scale);
    return SpreadsheetNumber(value / scale);
}

std::string SpreadsheetNumber(double x) {
    if (x == 0) return "0";
    // No field reads as these (a text past a double's range is no number), but a cell is text.
    if (!std::isfinite(x)) return std::isnan(x) ? "NaN" : x < 0 ? "-inf" : "inf";
    // Whole numbers below 2^53, each of which a double holds exactly, in all their digits.
    if (x == std::floor(x) && std::fabs(x) < kExactWhole) {
        char buffer[32];
        return std::string(UnitsText(int64_t(x), 1, buffer));
    }
    // The 15 significant digits of x, rounded once: "d.dddddddddddddde[+-]x".
    char text[40];
#if defined(__cpp_lib_to_chars)
    const std::string_view sci(text, std::size_t(
        std::to_chars(text, text + sizeof text, x, std::chars_format::scientific, kSpreadsheetDigits - 1).ptr - text));
#else
    // A standard library without floating-point to_chars (the browser build's): printf's %.14e
    // is the same text, in the C locale that the tools never leave.
    const std::string_view sci(text, std::size_t(std::snprintf(text, sizeof text, "%.*e", kSpreadsheetDigits - 1, x)));
#endif
    const bool negative = sci[0] == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (sci[i] != '.') digits += sci[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::atoi(std::string(sci.substr(e + 1)).c_str());

    std::string out = negative ? "-" : "";
    if (exponent < kPlainSmallest || std::fabs(x) >= 1e15) {
        // d.ddd, E, the exponent's sign and at least three of its digits: 1E+016, -1.5E-020.
        out += digits[0];
        if (digits.size() > 1) out += "." + digits.substr(1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
        return out + tail;
    }
    const int decimals = int(digits.size()) - 1 - exponent;
    if (decimals > kMostDecimals) {
        // Fewer decimals than significant digits allow: rounded again, at the last decimal.
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.*f", kMostDecimals, std::fabs(x));
        std::string plain(fixed);
        while (plain.back() == '0') plain.pop_back();
        if (plain.back() == '.') plain.pop_back();
        return plain == "0" ? "0" : out + plain;
    }
    if (exponent < 0) return out + "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    if (decimals <= 0) return out + digits + std::string(std::size_t(-decimals), '0');
    return out + digits.substr(0, std::size_t(exponent) + 1) + "." + digits.substr(std::size_t(exponent) + 1);
}

std::optional<int64_t> ReadUnits(std::string_view cell, int scale) {
    const std::optional<Decimal> d = ReadDecimal(cell);
    if (!d) return std::nullopt;
    if (d->digits.empty()) return 0;
    const int64_t exponent = d->exponent + Decimals(scale);
    if (exponent < 0 || int64_t(d->digits.size()) + exponent > kMaxDigits) return std::nullopt;
    int64_t units = 0;
    for (char c : d->digits) units = units * 10 + (c - '0');
    for (int64_t e = 0; e < exponent; ++e) units *= 10;
    return d->negative ? -units : units;
}

std::optional<double> ReadDouble(std::string_view cell) {
    if (!ReadDecimal(cell)) return std::nullopt;
    if (!cell.empty() && cell[0] == '+') cell.remove_prefix(1);
    double value = 0;
#if defined(__cpp_lib_to_chars)
    const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (result.ec != std::errc() || result.ptr != cell.data() + cell.size()) {
#else
    {  // no floating-point from_chars: strtod reads the checked decimal text the same way
#endif
        // Out of range: strtod gives the infinity or zero that such a text rounds to.
        const std::string text(cell);
        value = std::strtod(text.c_str(), nullptr);
    }
    return value;
}

}  // namespace table
