/*
 * Tells a record number from a calendar date, trying the number first; a date stops that parse at
 * a hyphen.
 */
#include "day_text.h"

#include <charconv>
#include <cstdint>

DayText ReadDayText(const std::string& text) {
    const char* end = text.data() + text.size();
    int32_t record = 0;
    // Only the end position is tested: digits past 32 bits are still consumed whole, so
    // 99999999999 counts as a record number.
    if (!text.empty() && std::from_chars(text.data(), end, record).ptr == end) return {DayForm::RecordNumber, {}};

    int y = 0;
    unsigned m = 0, d = 0;
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                        std::from_chars(text.data(), text.data() + 4, y).ptr == text.data() + 4 &&
                        std::from_chars(text.data() + 5, text.data() + 7, m).ptr == text.data() + 7 &&
                        std::from_chars(text.data() + 8, end, d).ptr == end;
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    // 1967-02-30 has the shape but is no calendar day, so its form is None.
    if (!shaped || !date.ok()) return {};
    return {DayForm::Date, date};
}

std::string NoDayReason(const std::string& text) {
    return "\"" + text + "\" is neither a record number nor a date YYYY-MM-DD";
}
