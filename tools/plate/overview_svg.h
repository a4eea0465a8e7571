#pragma once
// The overview of the whole record as an SVG picture: one column a month, the precipitation as
// bars above the axis, the lysimeter's drain outflow as bars hanging below it and its mean free
// water as a line of dots, its sampling days as ticks on the axis and the days that do not read
// as marks under it. Text stays text; each month carries a <title> with its values in the
// chosen language, which an SVG viewer shows on hover and a script can read.
#include <cstdint>
#include <string>

#include "overview.h"

// The month's line of values, as its <title> and the page say it:
// "March 1967: precipitation 42.3 mm, drain 12.1 mm, free water 8.4 cm".
std::string MonthWords(const records::MonthOverview& month, int16_t language, int16_t lysimeter);

// The whole picture as SVG text (UTF-8).
std::string OverviewSvg(const records::Overview& overview, int16_t language, int16_t lysimeter);

// Where the picture puts things, for the tests that measure its rendering.
namespace overview_layout {
inline constexpr int kLeft = 70;           // x of the first month's column
inline constexpr int kMonthWidth = 10;     // width of a month's column
inline constexpr int kBarInset = 1;        // a bar's margin in its column
inline constexpr int kPrecipitationTop = 50, kAxisY = 230;  // precipitation from the axis up
inline constexpr int kDrainTop = 264;      // drain from here down, under the axis's ticks and years
inline constexpr int kDrainBottom = 424;
inline constexpr int kHeight = 470;
// The top of an axis's scale: the largest value rounded up to a multiple of `step`, at least one.
double ScaleTop(double largest, double step);
}  // namespace overview_layout
