#pragma once
// Numbers in table cells: written exactly where the record holds a whole number of units, read
// back exactly as decimal text, however a spreadsheet writes it (12, 12.0, 1.2E1).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace table {

// `units` of 1/`scale` (scale 1, 10 or 100) as decimal text without needless zeros: 12 tenths
// give "1.2", 120 give "12", -5 hundredths "-0.05".
std::string UnitsText(int64_t units, int scale);
// The same, written into `buffer`.
std::string_view UnitsText(int64_t units, int scale, char (&buffer)[32]);

// A field's value, in 1/`scale` of the cell's unit, as its cell: exact where it is a whole
// number of units, else SpreadsheetNumber(value / scale).
std::string ValueText(double value, int scale);

// `x` written as LibreOffice Calc writes it back into a CSV file, so that a table opened and
// saved there keeps the cell byte for byte: plain decimals to 15 significant digits (at most 20
// decimals) from 1e-14 to 1e15, whole numbers below 2^53 in all their digits, and scientific
// notation with three exponent digits outside (1E+016, 1.5E-020). 0.00001, not 1e-05.
std::string SpreadsheetNumber(double x);

// The whole number of 1/`scale` units a decimal cell text stands for: [+-]digits[.digits][E[+-]digits].
// Nothing when the text is no such number, is not a whole number of units, or leaves 15 digits.
std::optional<int64_t> ReadUnits(std::string_view cell, int scale);

// The double a decimal cell text stands for, or nothing when it is no number.
std::optional<double> ReadDouble(std::string_view cell);

}  // namespace table
