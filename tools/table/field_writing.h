#pragma once
// How the fields of the records are usually written, and how a field's text is read quickly
// where it is written so: the pieces that both directions of the tables share.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "civil_date.h"
#include "record_table.h"

namespace table {

using namespace calendar;  // the records' dates (records/civil_date.h)

// The decimal digits of `value`, with its sign, at the end of `buffer`.
std::string_view Digits(int64_t value, char (&buffer)[24]);

// `value` right-aligned in `width` characters, or nothing when it does not fit.
std::optional<std::string> RightAligned(int64_t value, int width);
bool IsRightAligned(std::string_view text, int64_t value);

// The value of a right-aligned whole number written the usual way (blanks, an optional minus,
// digits without a leading zero); nothing for any other text. Most fields are such numbers, so
// this comes before the general reading.
std::optional<int64_t> UsualWhole(std::string_view text);

bool AllBlank(std::string_view text);

std::string TwoDigits(int value);

// The text a date-derived group has in a record of `date`, written into `buffer`; "" when the
// date has no such text.
std::string_view DatedText(GroupKind kind, const CivilDate& date, char (&buffer)[8]);

// The text of a label or code cell: printable, and coming back from a spreadsheet as it went.
// One that reads as a number, a truth value or a formula would come back as the spreadsheet
// writes the number ("0012" as "12", "1E3" as "1000"), the value or the formula's result; such
// texts are kept in raw_fields.
std::optional<std::string> TextCell(std::string_view bytes);

}  // namespace table
