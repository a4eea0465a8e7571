/*
 * Holds the overview's wording in three languages and puts one month's values into a line of text.
 * The picture and the yearly table take their headings from the same row of words, chosen by
 * language number, so a term reads alike in both. Decimal needs that row too, for its decimal
 * mark.
 */
#include "overview_words.h"

#include <algorithm>
#include <cstdio>

#include "screen_words.h"

namespace {

// Each row fills OverviewWords by position, so a new member needs its text at the same place in
// all three rows. The rows stand in the order of the language numbers. The title and the yearly
// caption end in a space because the lysimeter's number is appended directly.
constexpr OverviewWords kWords[3] = {
    {"neerslag", "drainage", "vrij water", "geen waterstand", "bemonsterd op dag", "dagen onleesbaar",
     "dag onleesbaar", "Morvenbek, per maand: neerslag en lysimeter ", "neerslag (mm)", "drainage (mm)",
     "vrij water (cm)", "Per jaar: neerslag en lysimeter ", "jaar", "bemonsterde dagen", "onleesbare dagen",
     ','},
    {"precipitation", "drain", "free water", "no free-water reading", "sampled on day", "days do not read",
     "day does not read", "Morvenbek by month: precipitation and lysimeter ", "precipitation (mm)",
     "drain (mm)", "free water (cm)", "By year: precipitation and lysimeter ", "year", "days sampled",
     "days that do not read", '.'},
    {"Niederschlag", "Drainage", "freies Wasser", "kein Wasserstand", "beprobt am Tag", "Tage unlesbar",
     "Tag unlesbar", "Morvenbek je Monat: Niederschlag und Lysimeter ", "Niederschlag (mm)", "Drainage (mm)",
     "freies Wasser (cm)", "Je Jahr: Niederschlag und Lysimeter ", "Jahr", "beprobte Tage", "unlesbare Tage",
     ','},
};

}  // namespace

// Clamping before the subtraction keeps the index within 0 to 2: 0 gives Dutch and 7 gives German.
const OverviewWords& OverviewWordsOf(int16_t language) { return kWords[std::clamp<int16_t>(language, 1, 3) - 1]; }

std::string Decimal(double value, const OverviewWords& words) {
    char text[400];  // the largest double has 309 digits
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', words.decimalPoint);
    return out;
}

std::string XmlEscaped(std::string_view text) {
    std::string out;
    // Going byte by byte leaves UTF-8 whole, since every byte of a multi-byte character lies above
    // the ASCII marks compared here.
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

std::string MonthWords(const records::MonthOverview& month, int16_t language, int16_t lysimeter) {
    const OverviewWords& words = OverviewWordsOf(language);
    const auto& own = month.lysimeters[std::size_t(lysimeter - 1)];
    std::string out = std::string(MonthName(language, month.month)) + " " + std::to_string(month.year) + ": " +
                      words.precipitation + " " + Decimal(month.precipitationMm, words) + " mm, " + words.drain +
                      " " + Decimal(own.drainMm, words) + " mm, ";
    // This tests whether there is a mean, not its value, so a mean of 0 is still written as a
    // reading.
    if (const auto water = own.meanFreeWaterCm()) {
        out += std::string(words.freeWater) + " " + Decimal(*water, words) + " cm";
    } else {
        out += words.noFreeWater;
    }
    if (!own.sampled.empty()) {
        out += std::string("; ") + words.sampledOn;
        // The first day follows a space and the later ones a comma, as in "sampled on day 4, 18".
        for (std::size_t i = 0; i < own.sampled.size(); ++i) out += (i ? ", " : " ") + std::to_string(own.sampled[i]);
    }
    if (own.unreadableDays > 0) {
        out += "; " + std::to_string(own.unreadableDays) + " " +
               (own.unreadableDays == 1 ? words.unreadableOne : words.unreadable);
    }
    return out;
}
