#pragma once
// How a user writes a day: a record number of the data (0 = 1 January 1963) or a date
// YYYY-MM-DD. The shape is known from the text alone, so a day that has neither is refused with
// the rest of the command line; whether the data holds the day is known once it is read.
#include <chrono>
#include <string>

enum class DayForm { None, RecordNumber, Date };

struct DayText {
    DayForm form = DayForm::None;
    std::chrono::year_month_day date{};  // a valid date when form is Date
};

// A record number is digits with an optional minus sign, of any length (one past 32 bits is
// still a record number, only one no data set holds); a date is YYYY-MM-DD of the calendar.
DayText ReadDayText(const std::string& text);

// "\"TEXT\" is neither a record number nor a date YYYY-MM-DD"
std::string NoDayReason(const std::string& text);
