#pragma once
// Calendar dates of the daily records: record n is the n-th day after 1 January 1963, in the
// Gregorian calendar. Dates are written as ISO 8601 (YYYY-MM-DD) for years 1 to 9999.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calendar {

struct CivilDate {
    int64_t year;
    int month;      // 1 to 12
    int day;        // 1 to 31
    int dayOfYear;  // 1 to 366
    int weekday;    // 0 Monday to 6 Sunday
};

// The date of the day `days` after 1 January 1963 (negative: before).
CivilDate DateOfRecord(int64_t days);
// The day after `date`.
CivilDate DayAfter(const CivilDate& date);
// Days after 1 January 1963 of a date, or nothing for a date that does not exist.
std::optional<int64_t> RecordOfDate(int64_t year, int month, int day);

// "1967-01-01", or "" for a year outside 1 to 9999, which ISO 8601 writes only by agreement.
std::string IsoDate(const CivilDate& date);
// The same, written into `buffer`.
inline constexpr int kIsoDateSize = 10;
std::string_view WriteIsoDate(const CivilDate& date, char (&buffer)[kIsoDateSize]);

// The days after 1 January 1963 of a date cell as the tables write it, 1967-01-01, and as a
// spreadsheet writes it back. Only this form is read: 03/04/1967 means one day in one country
// and another elsewhere.
std::optional<int64_t> ReadDateCell(std::string_view cell);

}  // namespace calendar
