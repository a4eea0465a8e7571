#pragma once
// The overview of the whole record as an SVG picture: one column a month, the precipitation as
// bars above the axis, the lysimeter's drain outflow as bars hanging below it and its mean free
// water as a line of dots, its sampling days as ticks on the axis and the days that do not read
// as marks under it. Text stays text; each month carries a <title> with its values in the
// chosen language, which an SVG viewer shows on hover and a script can read.
#include <cstdint>
#include <string>

#include "overview.h"

// Heights of the picture's parts: the precipitation's scale from the axis up to its top, the
// drain's from its top down to its bottom, and the whole.
struct OverviewLayout {
    int precipitationTop, axisY, drainTop, drainBottom, height;
};

namespace overview_layout {
inline constexpr int kLeft = 70;           // x of the first month's column
inline constexpr int kMonthWidth = 10;     // width of a month's column
inline constexpr int kBarInset = 1;        // a bar's margin in its column
// For a report: tall scales. The drain starts under the axis's ticks and years.
inline constexpr OverviewLayout kReport{50, 230, 264, 424, 470};
// For the page, beside the viewer: the same picture with lower scales.
inline constexpr OverviewLayout kPage{42, 122, 156, 216, 244};
// The top of an axis's scale: the largest value rounded up to a multiple of `step`, at least one.
double ScaleTop(double largest, double step);
}  // namespace overview_layout

// The whole picture as SVG text (UTF-8).
std::string OverviewSvg(const records::Overview& overview, int16_t language, int16_t lysimeter,
                        const OverviewLayout& layout = overview_layout::kReport);
