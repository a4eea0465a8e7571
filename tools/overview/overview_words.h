#pragma once
// The overview's words in Dutch, English and German, and the month's line of values that its
// picture, its table and the page say.
#include <cstdint>
#include <string>
#include <string_view>

#include "overview.h"

struct OverviewWords {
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
    const char* yearsCaption;  // the table of yearly sums, followed by the lysimeter's number
    const char* year;
    const char* samplingDays;
    const char* unreadableColumn;
    char decimalPoint;
};

// 1 Dutch, 2 English, 3 German; another number is taken as the nearest of them.
const OverviewWords& OverviewWordsOf(int16_t language);

// One decimal, with the language's decimal mark: 42.3 or 42,3.
std::string Decimal(double value, const OverviewWords& words);

// Text as it may stand in XML and HTML, between tags and in quoted attributes.
std::string XmlEscaped(std::string_view text);

// The month's line of values, as its <title> and the page say it:
// "March 1967: precipitation 42.3 mm, drain 12.1 mm, free water 8.4 cm".
std::string MonthWords(const records::MonthOverview& month, int16_t language, int16_t lysimeter);
