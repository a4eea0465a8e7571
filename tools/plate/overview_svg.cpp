/*
 * Draws the monthly sums and means as one SVG string. OverviewSvg goes over the months twice:
 * ScalesOf first finds the largest values, then each month becomes a group with its bars, dot,
 * ticks and title, placed by those fixed scales. SVG paints in the order of the text, so the
 * background comes first and the axis lines come last, over the feet of the bars. The lysimeter
 * counts from 1 and indexes the month's array without a check, so the caller must pass a number
 * that exists.
 */
#include "overview_svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "screen_words.h"

namespace {

using namespace overview_layout;

// The words of the picture, in Dutch, English and German.
struct Words {
    const char* precipitation;
    const char* drain;
    const char* freeWater;
    const char* noFreeWater;
    const char* sampledOn;     // followed by the days of the month
    const char* unreadable;    // after a number of days
    const char* unreadableOne;
    const char* title;         // followed by the lysimeter's number
    const char* precipitationAxis;
    const char* drainAxis;
    const char* freeWaterAxis;
    // Used for the values in a month's sentence; coordinates keep the point in every language, as
    // SVG demands.
    char decimalPoint;
};

// The rows follow the language numbers 1, 2, 3 and the strings follow the order of the fields in
// Words. They are plain initialisers of one type, so two swapped strings would still compile.
constexpr Words kWords[3] = {
    {"neerslag", "drainage", "vrij water", "geen waterstand", "bemonsterd op dag", "dagen onleesbaar",
     "dag onleesbaar", "Morvenbek, per maand: neerslag en lysimeter ", "neerslag (mm)", "drainage (mm)",
     "vrij water (cm)", ','},
    {"precipitation", "drain", "free water", "no free-water reading", "sampled on day", "days do not read",
     "day does not read", "Morvenbek by month: precipitation and lysimeter ", "precipitation (mm)",
     "drain (mm)", "free water (cm)", '.'},
    {"Niederschlag", "Drainage", "freies Wasser", "kein Wasserstand", "beprobt am Tag", "Tage unlesbar",
     "Tag unlesbar", "Morvenbek je Monat: Niederschlag und Lysimeter ", "Niederschlag (mm)", "Drainage (mm)",
     "freies Wasser (cm)", ','},
};

// A number outside 1..3 takes the nearest language: 0 reads as Dutch, 7 as German.
const Words& WordsOf(int16_t language) { return kWords[std::clamp<int16_t>(language, 1, 3) - 1]; }

// One decimal, with the language's decimal mark: 42.3 or 42,3.
std::string Decimal(double value, const Words& words) {
    char text[400];  // the largest double has 309 digits
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', words.decimalPoint);
    return out;
}

// A coordinate for the SVG text, with two decimals at most.
std::string At(double value) {
    // "%.2f" always leaves a point for a finite value, which stops the stripping of zeros: 120.00
    // becomes "120." and then "120", 0.50 becomes "0.5", and the zeros of 120 itself stay.
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

// The quote is replaced too, so the result fits an attribute as well as an element's text. Bytes
// of UTF-8 letters pass unchanged.
std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// A value's height on a scale from 0 to `top` drawn `pixels` high, kept within the scale (a
// negative sum draws nothing).
double Height(double value, double top, int pixels) {
    // Written as a negation so that NaN also gives 0. `top` must be above zero, which ScaleTop
    // sees to. With 25 mm on a scale to 50 and 180 pixels, the bar is 90 high.
    if (!(value > 0)) return 0;
    return std::min(value / top, 1.0) * pixels;
}

// Precipitation and drain are in mm and start at 0, so their top is enough. Free water is in cm
// and may be negative, so it has both ends.
struct Scales {
    double precipitation, drain, freeWaterLow, freeWaterHigh;
};

// All four start at 0, so every scale includes zero. Values that are not finite are passed over;
// one of them would otherwise spoil the scale for the whole picture.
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
    // The low end is rounded away from zero by way of its positive size: -13 gives ScaleTop(13,
    // 10) = 20 and so -20. ScaleTop gives at least one step even for 0, hence the factor, which
    // makes the low end 0 when no mean is negative. The high end is at least 10, so the two ends
    // never meet and FreeWaterY can divide by their distance.
    return {ScaleTop(precipitation, 50), ScaleTop(drain, 10), -ScaleTop(-low, 10) * (low < 0), ScaleTop(high, 10)};
}

// y grows downwards in SVG, so a higher level gets a smaller y. On a scale from 0 to 20, 5 cm is a
// share of 0.25 and lies at 424 - 0.25 * 160 = 384.
double FreeWaterY(double value, const Scales& scales) {
    const double share = (value - scales.freeWaterLow) / (scales.freeWaterHigh - scales.freeWaterLow);
    return kDrainBottom - std::clamp(share, 0.0, 1.0) * (kDrainBottom - kDrainTop);
}

// `text` is escaped here, so callers pass it plain. `extra` goes into the tag as it is and must
// begin with a space.
std::string Text(double x, double y, const std::string& text, const char* anchor, const char* extra = "") {
    return "<text x=\"" + At(x) + "\" y=\"" + At(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           Escaped(text) + "</text>\n";
}

// `cls` has to be a class of the style block in OverviewSvg; the line gets its colour from nowhere
// else.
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
    // The sums are in double, so the middle is not cut off: 0, 25, 50. The ends are multiples of
    // 10 or 50, which makes the middle a whole number too, and the labels need no decimal mark.
    // The 4 lowers the baseline so that the digits stand about level with the value.
    for (int i = 0; i <= 2; ++i) {
        const double value = low + (high - low) * i / 2;
        out += Text(x, yBottom + (yTop - yBottom) * i / 2 + 4, At(value), anchor, " class=\"scale\"");
    }
    return out;
}

}  // namespace

namespace overview_layout {
// With nothing above zero, or a value that is not finite, one step keeps the scale usable.
// Otherwise 42.3 with step 10 gives 50, and an exact 50 stays 50.
double ScaleTop(double largest, double step) {
    if (!(largest > 0) || !std::isfinite(largest)) return step;
    return std::ceil(largest / step) * step;
}
}  // namespace overview_layout

// Gives plain text, not yet escaped; OverviewSvg escapes it for the <title>.
std::string MonthWords(const records::MonthOverview& month, int16_t language, int16_t lysimeter) {
    const Words& words = WordsOf(language);
    const auto& own = month.lysimeters[std::size_t(lysimeter - 1)];
    std::string out = std::string(MonthName(language, month.month)) + " " + std::to_string(month.year) + ": " +
                      words.precipitation + " " + Decimal(month.precipitationMm, words) + " mm, " + words.drain +
                      " " + Decimal(own.drainMm, words) + " mm, ";
    // Without a mean the sentence says so in words, so that a missing level can't be taken for 0
    // cm.
    if (const auto water = own.meanFreeWaterCm()) {
        out += std::string(words.freeWater) + " " + Decimal(*water, words) + " cm";
    } else {
        out += words.noFreeWater;
    }
    if (!own.sampled.empty()) {
        out += std::string("; ") + words.sampledOn;
        // The first day follows a space and the others a comma, as in "; sampled on day 3, 17".
        for (std::size_t i = 0; i < own.sampled.size(); ++i) out += (i ? ", " : " ") + std::to_string(own.sampled[i]);
    }
    if (own.unreadableDays > 0) {
        out += "; " + std::to_string(own.unreadableDays) + " " +
               (own.unreadableDays == 1 ? words.unreadableOne : words.unreadable);
    }
    return out;
}

std::string OverviewSvg(const records::Overview& overview, int16_t language, int16_t lysimeter) {
    const Words& words = WordsOf(language);
    const Scales scales = ScalesOf(overview, lysimeter);
    const int count = int(overview.months.size());
    // Twelve months end at 70 + 12 * 10 = 190, and the picture is 260 wide; the 70 on the right
    // hold the free-water labels. A record without months still gives a picture, with its captions
    // and scales but no columns.
    const int right = kLeft + count * kMonthWidth;
    const int width = right + 70;
    const int height = kHeight;

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    svg += "<title>" + Escaped(words.title + std::to_string(lysimeter)) + "</title>\n";
    svg += "<style>\n"
           ".precipitation{fill:#0000A8}.drain{fill:#00A8A8}.water{fill:#A80000}.sampling{stroke:#000000}"
           ".unreadable{fill:#FC5454}.axis{stroke:#545454}.month-hit{fill:transparent}.scale{fill:#545454}\n"
           "</style>\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\" fill=\"#FFFFFF\"/>\n";
    svg += Text(kLeft, 20, words.title + std::to_string(lysimeter), "start", " font-size=\"14\"");
    svg += Text(kLeft, kPrecipitationTop - 8, words.precipitationAxis, "start");
    svg += Text(kLeft, kDrainBottom + 16, words.drainAxis, "start");
    svg += Text(right, kDrainBottom + 16, words.freeWaterAxis, "end");
    svg += AxisLabels(kLeft - 6, kAxisY, kPrecipitationTop, 0, scales.precipitation, "end");
    // The drain's bars hang, so its zero is at the top: kDrainTop goes in as the bottom of the
    // scale. Free water shares this band but counts upwards, which is why the next call has the
    // two the other way round.
    svg += AxisLabels(kLeft - 6, kDrainTop, kDrainBottom, 0, scales.drain, "end");
    svg += AxisLabels(right + 6, kDrainBottom, kDrainTop, scales.freeWaterLow, scales.freeWaterHigh, "start");

    for (int m = 0; m < count; ++m) {
        const records::MonthOverview& month = overview.months[std::size_t(m)];
        const auto& own = month.lysimeters[std::size_t(lysimeter - 1)];
        const double x = kLeft + m * kMonthWidth;
        // The month is padded to two digits, as in 1967-03, so that the keys have one form and
        // sort by time.
        svg += "<g class=\"month\" data-month=\"" + std::to_string(month.year) + "-" +
               (month.month < 10 ? "0" : "") + std::to_string(month.month) + "\">\n<title>" +
               Escaped(MonthWords(month, language, lysimeter)) + "</title>\n";
        // A transparent fill still catches the pointer, so the title shows anywhere in the column,
        // also between the bars and in a month without any. It comes first in the group to lie
        // beneath them.
        svg += Rect(x, kPrecipitationTop, kMonthWidth, kDrainBottom - kPrecipitationTop, "month-hit");
        const double rain = Height(month.precipitationMm, scales.precipitation, kAxisY - kPrecipitationTop);
        // A rectangle is placed by its top edge, so the bar that rises from the axis starts at
        // kAxisY - rain, while the drain's bar below simply starts at kDrainTop.
        if (rain > 0) svg += Rect(x + kBarInset, kAxisY - rain, kMonthWidth - 2 * kBarInset, rain, "precipitation");
        const double drain = Height(own.drainMm, scales.drain, kDrainBottom - kDrainTop);
        if (drain > 0) svg += Rect(x + kBarInset, kDrainTop, kMonthWidth - 2 * kBarInset, drain, "drain");
        if (const auto water = own.meanFreeWaterCm(); water && std::isfinite(*water)) {
            svg += "<circle class=\"water\" cx=\"" + At(x + kMonthWidth / 2.0) + "\" cy=\"" +
                   At(FreeWaterY(*water, scales)) + "\" r=\"2.5\"/>\n";
        }
        for (const int day : own.sampled) {
            // Half a day is taken off to put the tick in the middle of its day: day 16 of 31
            // stands at x + 10 * 15.5 / 31 = x + 5. The max keeps a month with 0 days from
            // dividing by zero.
            const double at = x + kMonthWidth * (day - 0.5) / std::max(month.days, 1);
            svg += Line(at, kAxisY + 2, at, kAxisY + 9, "sampling");
        }
        // The mark has the column's full width for one bad day as for many; the number is in the
        // title.
        if (own.unreadableDays > 0) svg += Rect(x, kAxisY + 11, kMonthWidth, 4, "unreadable");
        svg += "</g>\n";
        // The first column gets its year as well, since a record may begin in another month than
        // January. Line and year stand outside the group and so don't carry the month's title.
        if (month.month == 1 || m == 0) {
            svg += Line(x, kAxisY, x, kAxisY + 18, "axis");
            svg += Text(x + 2, kDrainTop - 6, std::to_string(month.year), "start");
        }
    }
    svg += Line(kLeft, kAxisY, right, kAxisY, "axis");
    svg += Line(kLeft, kDrainTop, right, kDrainTop, "axis");
    svg += "</svg>\n";
    return svg;
}
