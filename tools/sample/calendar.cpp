/*
 * Builds the day list that the sample weather, water balances and records follow index by index,
 * carrying the weekday on from a known first day.
 */
#include "calendar.h"

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int DaysInCommonYearMonth(int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must lie in 1 to 12, as it indexes the table directly.
    return kDays[month - 1];
}

int DaysInMonth(int year, int month) {
    return month == 2 && IsLeap(year) ? 29 : DaysInCommonYearMonth(month);
}

std::vector<CalendarDay> SampleCalendar() {
    std::vector<CalendarDay> days;
    int weekday = 1;  // 1 January 1963 was a Tuesday
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        int dayOfYear = 0;
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= DaysInMonth(year, month); ++day) {
                days.push_back({year, month, day, ++dayOfYear, weekday});
                // Not reset at month or year ends; 6 (Sunday) wraps to 0 (Monday).
                weekday = (weekday + 1) % 7;
            }
        }
    }
    return days;
}
