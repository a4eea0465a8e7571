#pragma once
// The whole record at a glance: for each calendar month of the daily file, the precipitation
// and, for each lysimeter, the drain outflow, the free water and the days its profiles were
// sampled, with the days whose fields do not read (the checker's findings) counted. Values are
// read as the plate reads them: a field that does not parse counts as 0, as on the plate, and
// its day is counted as one that does not read.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data_source.h"

namespace records {

inline constexpr int kLysimeters = 4;

struct LysimeterMonth {
    double drainMm = 0;          // sum of the days' drain outflow
    double freeWaterSumCm = 0;   // sum of the free water of the days with a level reading
    int levelDays = 0;           // days with a level reading
    std::vector<int> sampled;    // days of the month with a profile pointer, in order
    int unreadableDays = 0;      // days whose own or common fields do not read

    // The mean free water of the days with a level reading; none without such a day.
    std::optional<double> meanFreeWaterCm() const {
        if (levelDays == 0) return std::nullopt;
        return freeWaterSumCm / levelDays;
    }
};

struct MonthOverview {
    int64_t year = 0;
    int month = 0;               // 1 to 12
    int64_t firstRecord = 0;     // the daily record of its first day in the file
    int days = 0;                // days of the month the file holds
    double precipitationMm = 0;  // sum of the days' precipitation
    int unreadableDays = 0;      // days whose date, weekday or precipitation do not read
    std::array<LysimeterMonth, kLysimeters> lysimeters;
};

struct Overview {
    std::vector<MonthOverview> months;  // from the month of record 0, none left out
    const char* unreadFile = nullptr;   // set when a file could not be read to its end:
    std::string readProblem;            // the overview holds the months read before it
};

// The overview of a pair of record files, read block by block (memory grows with the months,
// not the days). The profile file is read only by the checker's part.
Overview ComputeOverview(DataSource& daily, DataSource& profiles, std::size_t readBytes = 1 << 20);

}  // namespace records
