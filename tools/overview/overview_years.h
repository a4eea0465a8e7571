#pragma once
// The overview by year, for those who read a table rather than a picture: the year's
// precipitation, and the lysimeter's drain outflow, mean free water, days sampled and days that
// do not read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "overview.h"

struct YearSums {
    int64_t year = 0;
    double precipitationMm = 0;
    double drainMm = 0;
    std::optional<double> meanFreeWaterCm;  // over the year's days with a level reading
    int sampledDays = 0;
    int unreadableDays = 0;
};

std::vector<YearSums> SumsByYear(const records::Overview& overview, int16_t lysimeter);

// The sums as an HTML table in the chosen language, with its caption and column headings.
std::string YearsTableHtml(const records::Overview& overview, int16_t language, int16_t lysimeter);
