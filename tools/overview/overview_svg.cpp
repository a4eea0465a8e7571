/*
 * Draws one lysimeter's record as a single SVG string, appended in painting order. A first pass
 * over the months fixes the scales, so that a second pass can place each month's column without
 * looking at the others. Small helpers turn numbers and words into elements, and wording is
 * escaped before it goes in. Heights come from the layout and horizontal positions from the
 * month's index, so the months must come in the order they are to be drawn. Nothing is kept
 * between calls.
 */
#include "overview_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "overview_words.h"

namespace {

using namespace overview_layout;

// A coordinate for the SVG text, with two decimals at most.
std::string At(double value) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    // The fixed two decimals guarantee a point, which stops the stripping of zeros: 120.00 becomes
    // "120." and then "120", and 356.80 becomes "356.8".
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

// A value's height on a scale from 0 to `top` drawn `pixels` high, kept within the scale (a
// negative sum draws nothing).
double Height(double value, double top, int pixels) {
    // Written as a negation so that NaN gives 0 too. On a scale to 50 drawn 180 pixels high, 42.3
    // gives 0.846 * 180 = 152.28.
    if (!(value > 0)) return 0;
    return std::min(value / top, 1.0) * pixels;
}

// The ends of the scales, in mm and cm. Precipitation and drain start at 0, so only free water
// needs a low end.
struct Scales {
    double precipitation, drain, freeWaterLow, freeWaterHigh;
};

// Lysimeters count from 1, so `lysimeter` must be at least 1 here. The extremes start at 0 and
// values that are not finite are passed over, so an empty record still gets scales one step high.
Scales ScalesOf(const records::Overview& overview, int lysimeter) {
    double precipitation = 0, drain = 0, low = 0, high = 0;
    for (const auto& month : overview.months) {
        const auto& own = month.lysimeters[std::size_t(lysimeter - 1)];
        if (std::isfinite(month.precipitationMm)) precipitation = std::max(precipitation, month.precipitationMm);
        if (std::isfinite(own.drainMm)) drain = std::max(drain, own.drainMm);
        if (const auto water = own.meanFreeWaterCm(); water && std::isfinite(*water)) {
            low = std::min(low, *water);
            high = std::max(high, *water);
        }
    }
    // The low end is negated, rounded up and negated back, which rounds it away from 0; the factor
    // (low < 0) makes it 0 when no mean is negative. Means from -3.2 to 24 give a scale from -10
    // to 30. The high end is at least 10, so the range that FreeWaterY divides by is never 0.
    return {ScaleTop(precipitation, 50), ScaleTop(drain, 10), -ScaleTop(-low, 10) * (low < 0), ScaleTop(high, 10)};
}

// Free water shares the drain's band but rises from its bottom, while the drain's bars hang from
// its top. On a scale from 0 to 20 in kReport, 8.4 has the share 0.42 and lands at 424 - 0.42 *
// 160 = 356.8.
double FreeWaterY(double value, const Scales& scales, const OverviewLayout& layout) {
    const double share = (value - scales.freeWaterLow) / (scales.freeWaterHigh - scales.freeWaterLow);
    return layout.drainBottom - std::clamp(share, 0.0, 1.0) * (layout.drainBottom - layout.drainTop);
}

// `extra` goes into the tag as it stands, so it must begin with a space and hold finished
// attributes; only `text` is escaped.
std::string Text(double x, double y, const std::string& text, const char* anchor, const char* extra = "") {
    return "<text x=\"" + At(x) + "\" y=\"" + At(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           XmlEscaped(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const char* cls) {
    return "<line class=\"" + std::string(cls) + "\" x1=\"" + At(x1) + "\" y1=\"" + At(y1) + "\" x2=\"" + At(x2) +
           "\" y2=\"" + At(y2) + "\"/>\n";
}

std::string Rect(double x, double y, double width, double height, const char* cls) {
    return "<rect class=\"" + std::string(cls) + "\" x=\"" + At(x) + "\" y=\"" + At(y) + "\" width=\"" +
           At(width) + "\" height=\"" + At(height) + "\"/>\n";
}

// Three labels on a scale's axis: its bottom, middle and top.
std::string AxisLabels(double x, double yBottom, double yTop, double low, double high, const char* anchor) {
    std::string out;
    for (int i = 0; i <= 2; ++i) {
        const double value = low + (high - low) * i / 2;
        // SVG places text by its baseline; the 4 added to y lowers it so that the digits stand
        // about level with their value.
        out += Text(x, yBottom + (yTop - yBottom) * i / 2 + 4, At(value), anchor, " class=\"scale\"");
    }
    return out;
}

}  // namespace

namespace overview_layout {
// A multiple of the step stays as it is: with step 50, 42.3 gives 50, 100 gives 100 and 101 gives
// 150. Zero, negative, NaN and infinite input give one step, so with a positive step the result
// can be divided by.
double ScaleTop(double largest, double step) {
    if (!(largest > 0) || !std::isfinite(largest)) return step;
    return std::ceil(largest / step) * step;
}
}  // namespace overview_layout

std::string OverviewSvg(const records::Overview& overview, int16_t language, int16_t lysimeter,
                        const OverviewLayout& layout) {
    const OverviewWords& words = OverviewWordsOf(language);
    const Scales scales = ScalesOf(overview, lysimeter);
    const int count = int(overview.months.size());
    // The width grows with the record: 120 months end at 70 + 1200 = 1270, and the 70 pixels
    // beyond leave room for the free-water labels.
    const int right = kLeft + count * kMonthWidth;
    const int width = right + 70;
    const int height = layout.height;

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    svg += "<title>" + XmlEscaped(words.title + std::to_string(lysimeter)) + "</title>\n";
    svg += "<style>\n"
           ".precipitation{fill:#0000A8}.drain{fill:#00A8A8}.water{fill:#A80000}.sampling{stroke:#000000}"
           ".unreadable{fill:#FC5454}.axis{stroke:#545454}.month-hit{fill:transparent}.scale{fill:#545454}\n"
           "</style>\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"#FFFFFF\"/>\n";
    svg += Text(kLeft, 20, words.title + std::to_string(lysimeter), "start", " font-size=\"14\"");
    svg += Text(kLeft, layout.precipitationTop - 8, words.precipitationAxis, "start");
    svg += Text(kLeft, layout.drainBottom + 16, words.drainAxis, "start");
    svg += Text(right, layout.drainBottom + 16, words.freeWaterAxis, "end");
    svg += AxisLabels(kLeft - 6, layout.axisY, layout.precipitationTop, 0, scales.precipitation, "end");
    // Top and bottom are swapped against the other two axes, which puts the label 0 at drainTop,
    // where the hanging bars start.
    svg += AxisLabels(kLeft - 6, layout.drainTop, layout.drainBottom, 0, scales.drain, "end");
    svg += AxisLabels(right + 6, layout.drainBottom, layout.drainTop, scales.freeWaterLow, scales.freeWaterHigh, "start");

    for (int m = 0; m < count; ++m) {
        const records::MonthOverview& month = overview.months[std::size_t(m)];
        const auto& own = month.lysimeters[std::size_t(lysimeter - 1)];
        const double x = kLeft + m * kMonthWidth;
        svg += "<g class=\"month\" data-month=\"" + std::to_string(month.year) + "-" +
               (month.month < 10 ? "0" : "") + std::to_string(month.month) + "\">\n<title>" +
               XmlEscaped(MonthWords(month, language, lysimeter)) + "</title>\n";
        // This column comes first so that the bars and dots are painted over it. It lets the
        // month's title show where no bar is drawn: a transparent fill still catches the pointer,
        // which a fill of none would not.
        svg += Rect(x, layout.precipitationTop, kMonthWidth, layout.drainBottom - layout.precipitationTop, "month-hit");
        const double rain = Height(month.precipitationMm, scales.precipitation, layout.axisY - layout.precipitationTop);
        if (rain > 0) svg += Rect(x + kBarInset, layout.axisY - rain, kMonthWidth - 2 * kBarInset, rain, "precipitation");
        const double drain = Height(own.drainMm, scales.drain, layout.drainBottom - layout.drainTop);
        if (drain > 0) svg += Rect(x + kBarInset, layout.drainTop, kMonthWidth - 2 * kBarInset, drain, "drain");
        // A month without a finite mean gets no dot, rather than one at 0.
        if (const auto water = own.meanFreeWaterCm(); water && std::isfinite(*water)) {
            svg += "<circle class=\"water\" cx=\"" + At(x + kMonthWidth / 2.0) + "\" cy=\"" +
                   At(FreeWaterY(*water, scales, layout)) + "\" r=\"2.5\"/>\n";
        }
        for (const int day : own.sampled) {
            // Taking off half a day puts the tick in the middle of its day: day 16 of 31 stands 10
            // * 15.5 / 31 = 5 pixels into the column. The max avoids a division by zero for a
            // month of 0 days.
            const double at = x + kMonthWidth * (day - 0.5) / std::max(month.days, 1);
            svg += Line(at, layout.axisY + 2, at, layout.axisY + 9, "sampling");
        }
        if (own.unreadableDays > 0) svg += Rect(x, layout.axisY + 11, kMonthWidth, 4, "unreadable");
        svg += "</g>\n";
        // The first month gets its year as well, so a record that starts after January is labelled
        // from its beginning.
        if (month.month == 1 || m == 0) {
            svg += Line(x, layout.axisY, x, layout.axisY + 18, "axis");
            svg += Text(x + 2, layout.drainTop - 6, std::to_string(month.year), "start");
        }
    }
    svg += Line(kLeft, layout.axisY, right, layout.axisY, "axis");
    svg += Line(kLeft, layout.drainTop, right, layout.drainTop, "axis");
    svg += "</svg>\n";
    return svg;
}
