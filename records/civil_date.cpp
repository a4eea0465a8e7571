/*
 * Converts between record numbers, calendar dates and ISO text, with days since 1970-01-01 as the
 * common scale. DateOfRecord shifts a record number by kEpoch onto that scale and splits it into a
 * date; RecordOfDate goes the other way after checking that the date exists. ReadDateCell takes a
 * cell apart and leaves that check to RecordOfDate. Functions that can refuse their input return
 * an empty result and throw nothing for it.
 */
#include "civil_date.h"

#include <algorithm>
#include <iterator>

namespace calendar {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back: the usual era arithmetic (an era
// is 400 years, 146097 days).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first: -1 gives era -1, not 0,
    // and yoe stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct YearMonthDay {
    int64_t y;
    int m, d;
};

YearMonthDay CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing: day 1460, the first 29 February of the era, gives
    // 1459 / 365 = 3, where 1460 / 365 would already give 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0: day 31 gives 157 / 153 = 1, April, and then d = 31 - 31 + 1 =
    // 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

bool IsLeap(int64_t y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

int DaysInMonth(int64_t y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

const int64_t kEpoch = DaysFromCivil(1963, 1, 1);

// The digits of `text`, all of them, as a number; nothing for an empty text or any other character.
std::optional<int64_t> Digits(std::string_view text) {
    // Nine digits at most, so the value also fits a 32-bit int.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

CivilDate DateOfRecord(int64_t days) {
    // Record 0 gives z = -2557, whose remainder by 7 is -2; the 7 added below keeps the weekday
    // from going negative: (-2 + 7 + 3) % 7 = 1, Tuesday.
    const int64_t z = kEpoch + days;
    const YearMonthDay ymd = CivilFromDays(z);
    const int dayOfYear = int(z - DaysFromCivil(ymd.y, 1, 1) + 1);
    // 1970-01-01 was a Thursday (3).
    const int weekday = int(((z % 7) + 7 + 3) % 7);
    return {ymd.y, ymd.m, ymd.d, dayOfYear, weekday};
}

CivilDate DayAfter(const CivilDate& date) {
    CivilDate next = date;
    next.weekday = (date.weekday + 1) % 7;
    if (date.day < DaysInMonth(date.year, date.month)) {
        ++next.day;
        ++next.dayOfYear;
    } else if (date.month < 12) {
        ++next.month;
        next.day = 1;
        ++next.dayOfYear;
    } else {
        next = {date.year + 1, 1, 1, 1, next.weekday};
    }
    return next;
}

std::optional<int64_t> RecordOfDate(int64_t year, int month, int day) {
    // The month is tested before DaysInMonth uses it as an index.
    if (year < -9999999 || year > 9999999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return std::nullopt;
    return DaysFromCivil(year, month, day) - kEpoch;
}

std::string_view WriteIsoDate(const CivilDate& date, char (&buffer)[kIsoDateSize]) {
    if (date.year < 1 || date.year > 9999) return {};
    const int y = int(date.year);
    const char text[kIsoDateSize] = {char('0' + y / 1000), char('0' + y / 100 % 10), char('0' + y / 10 % 10),
                                     char('0' + y % 10),   '-',
                                     char('0' + date.month / 10), char('0' + date.month % 10), '-',
                                     char('0' + date.day / 10),   char('0' + date.day % 10)};
    std::copy(std::begin(text), std::end(text), buffer);
    // The view points into the caller's buffer, which must outlive it, and no terminating zero is
    // written.
    return {buffer, kIsoDateSize};
}

std::string IsoDate(const CivilDate& date) {
    char buffer[kIsoDateSize];
    return std::string(WriteIsoDate(date, buffer));
}

std::optional<int64_t> ReadDateCell(std::string_view cell) {
    // The size is tested first, so that the indexing stays inside the cell.
    if (cell.size() == 10 && cell[4] == '-' && cell[7] == '-') {
        const auto y = Digits(cell.substr(0, 4)), m = Digits(cell.substr(5, 2)), d = Digits(cell.substr(8, 2));
        if (y && m && d) return RecordOfDate(*y, int(*m), int(*d));
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace calendar
