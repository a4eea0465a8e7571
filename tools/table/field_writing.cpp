#include "field_writing.h"

#include <algorithm>
#include <iterator>

#include "cell_text.h"
#include "fields.h"

namespace table {

using namespace calendar;  // the records' dates (records/civil_date.h)
namespace {

// Whether a text cell comes back from a spreadsheet as it went: one that reads as a number, a
// truth value or a formula would come back as the spreadsheet writes the number ("0012" as
// "12", "1E3" as "1000"), the value or the formula's result. Such texts are kept in raw_fields.
bool KeepsItsWriting(std::string_view text) {
    // A spreadsheet drops the blanks before a number, so those texts are read as the number too.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return true;
    const char first = text[start];
    const bool numeric = (first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.' ||
                         first == '=' || first == '@';
    if (numeric && start > 0) return false;
    if (first >= '0' && first <= '9') {
        if (first == '0' && text.size() > 1) return false;
        for (char c : text)
            if (c < '0' || c > '9') return false;
        return true;
    }
    if (numeric) return false;
    const std::string_view rest = text.substr(start);
    const auto folded = [&](std::string_view word) {
        if (rest.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((rest[i] | 0x20) != word[i]) return false;
        return true;
    };
    return !folded("true") && !folded("false");
}

}  // namespace

// The decimal digits of `value`, with its sign, at the end of `buffer`.
std::string_view Digits(int64_t value, char (&buffer)[24]) {
    char* at = std::end(buffer);
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    return {at, std::size_t(std::end(buffer) - at)};
}

// `value` right-aligned in `width` characters, or nothing when it does not fit.
std::optional<std::string> RightAligned(int64_t value, int width) {
    char buffer[24];
    const std::string_view digits = Digits(value, buffer);
    if (int(digits.size()) > width) return std::nullopt;
    return std::string(std::size_t(width) - digits.size(), ' ') + std::string(digits);
}

bool IsRightAligned(std::string_view text, int64_t value) {
    char buffer[24];
    const std::string_view digits = Digits(value, buffer);
    if (digits.size() > text.size()) return false;
    const std::size_t pad = text.size() - digits.size();
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != (i < pad ? ' ' : digits[i - pad])) return false;
    return true;
}

// The value of a right-aligned whole number written the usual way (blanks, an optional minus,
// digits without a leading zero); nothing for any other text. Most fields are such numbers, so
// this comes before the general reading.
std::optional<int64_t> UsualWhole(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i == text.size()) return std::nullopt;
    const bool negative = text[i] == '-';
    if (negative) ++i;
    if (i == text.size() || (text[i] == '0' && (negative || i + 1 < text.size()))) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

bool AllBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

std::string TwoDigits(int value) { return {char('0' + value / 10), char('0' + value % 10)}; }

// The text a date-derived group has in a record of `date`, written into `buffer`; "" when the
// date has no such text.
std::string_view DatedText(GroupKind kind, const CivilDate& date, char (&buffer)[8]) {
    switch (kind) {
        case GroupKind::kDayStamp: {
            if (date.year < 0 || date.year > 9999) return {};
            const int y = int(date.year);
            const char text[7] = {char('0' + y / 1000),          char('0' + y / 100 % 10),
                                  char('0' + y / 10 % 10),       char('0' + y % 10),
                                  char('0' + date.dayOfYear / 100), char('0' + date.dayOfYear / 10 % 10),
                                  char('0' + date.dayOfYear % 10)};
            std::copy(std::begin(text), std::end(text), buffer);
            return {buffer, 7};
        }
        case GroupKind::kDayOfMonth:
            buffer[0] = char('0' + date.day / 10);
            buffer[1] = char('0' + date.day % 10);
            return {buffer, 2};
        default:
            return fields::kWeekdayCodes[date.weekday];
    }
}

// The text of a label or code cell: printable, and coming back from a spreadsheet as it went.
std::optional<std::string> TextCell(std::string_view bytes) {
    if (!KeepsItsWriting(bytes)) return std::nullopt;
    return PrintableText(bytes);
}

}  // namespace table
