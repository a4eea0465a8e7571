/*
 * Turns the fixed-width text of a field group into table cells and answers whether that text is
 * the one its cells stand for. The group's kind picks the branch; the number kinds first try the
 * usual writing and then fall back on ValReal or ValInt. A false answer becomes a bit in
 * RecordTo's mask, and the raw text is then kept beside the cells. Whichever way a branch ends, it
 * must hand the sink as many cells as the group has columns, because cells reach their columns by
 * order alone.
 */
#pragma once
// The cells of one field group of a record, handed to a sink: the CSV row of the export, or a
// list of cells where the import compares a raw text's cells with the row's.
#include <cmath>
#include <string_view>

#include "Val.h"
#include "civil_date.h"
#include "decimal_text.h"
#include "field_writing.h"
#include "fields.h"
#include "record_table.h"

namespace table {

using namespace calendar;  // the records' dates (records/civil_date.h)

// A sink takes text(cell) for a text that may need quotes, plain(cell) for digits and dates,
// and empty().
// The cells of one group, handed to `sink`; true when `text` is their usual writing.
template <class Sink>
bool GroupCells(const FieldGroup& g, std::string_view text, const CivilDate& date, Sink& sink) {
    int error = 0;
    char buffer[24];
    char buffer8[8];
    switch (g.kind) {
        case GroupKind::kDayStamp:
        case GroupKind::kDayOfMonth:
        case GroupKind::kWeekday:
            // No cell is handed over: the text follows from the record's date, so only a text that
            // differs from it needs keeping.
            return text == DatedText(g.kind, date, buffer8);
        case GroupKind::kBlank:
            return AllBlank(text);
        case GroupKind::kLabel: {
            // A label of blanks gives npos and so an empty cell; otherwise `end + 1` is the length
            // to keep, so "JAN  " has end 2 and keeps 3 characters.
            const std::size_t end = text.find_last_not_of(' ');
            const auto label = TextCell(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
            sink.text(label.value_or(""));
            return label.has_value();
        }
        case GroupKind::kCode: {
            if (text == " ") {
                sink.empty();
                return true;
            }
            const auto code = TextCell(text);
            sink.text(code.value_or(""));
            return code.has_value();
        }
        case GroupKind::kAmount: {
            if (const auto whole = UsualWhole(text)) {
                char units[32];
                sink.plain(UnitsText(*whole, g.scale, units));
                return true;
            }
            const double value = ValReal(text, error);
            if (error != 0) {
                sink.empty();
                return AllBlank(text);
            }
            // The bound guards the casts to int64_t: below 1e15 the value fits, and a double holds
            // whole numbers of that size exactly. A fraction such as 1.5 still gets a cell, but
            // its raw text is kept as well.
            const bool whole = value == std::floor(value) && std::fabs(value) < 1e15;
            if (whole) {
                char units[32];
                sink.plain(UnitsText(int64_t(value), g.scale, units));
            } else {
                sink.plain(ValueText(value, g.scale));
            }
            return whole && IsRightAligned(text, int64_t(value));
        }
        case GroupKind::kLevel: {
            // The last character is the flag and the rest the reading. A 9 empties the cell
            // whatever the reading says, and a reading that is not blank is then kept as raw text.
            const std::string_view reading = text.substr(0, std::size_t(g.width - 1));
            const char flag = text.back();
            if (flag == '9') {
                sink.empty();
                return AllBlank(reading);
            }
            if (const auto usual = flag == ' ' ? UsualWhole(reading) : std::nullopt) {
                sink.plain(Digits(*usual - fields::kContainerBottomLevel, buffer));
                return true;
            }
            const int32_t level = ValInt(reading, error);
            if (error != 0) {
                sink.empty();
                return false;
            }
            // Widening before the subtraction keeps a reading near the lower limit of int32_t from
            // overflowing.
            sink.plain(Digits(int64_t(level) - fields::kContainerBottomLevel, buffer));
            return flag == ' ' && IsRightAligned(reading, level);
        }
        case GroupKind::kWhole: {
            if (text[0] == ' ' && AllBlank(text)) {
                sink.empty();
                return true;
            }
            if (const auto usual = UsualWhole(text)) {
                sink.plain(Digits(*usual, buffer));
                return true;
            }
            const int32_t value = ValInt(text, error);
            if (error != 0) {
                sink.empty();
                return AllBlank(text);
            }
            sink.plain(Digits(value, buffer));
            return IsRightAligned(text, value);
        }
        case GroupKind::kProfileHead: {
            const auto none = [&] {
                for (int i = 0; i < 3; ++i) sink.empty();
            };
            if (AllBlank(text)) {
                none();
                return true;
            }
            // Gives -1 when a character is no digit; the test below catches that before
            // RecordOfDate judges the date.
            const auto digits = [&](std::size_t at, std::size_t n) -> int {
                int v = 0;
                for (std::size_t i = at; i < at + n; ++i) {
                    if (text[i] < '0' || text[i] > '9') return -1;
                    v = v * 10 + (text[i] - '0');
                }
                return v;
            };
            const int year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
            const auto days = year > 0 && month >= 0 && day >= 0 ? RecordOfDate(year, month, day) : std::nullopt;
            // Offsets count from 0: in "19670102 L3 A" the lysimeter digit is at 10 and the tube
            // at 12. `days` is tested here because it is dereferenced below; a single misfit
            // empties all three cells.
            const bool shaped = days && text[8] == ' ' && text[9] == 'L' && text[10] >= '1' && text[10] <= '4' &&
                                text[11] == ' ' && text[12] >= 'A' && text[12] <= 'C' && AllBlank(text.substr(13));
            if (!shaped) {
                none();
                return false;
            }
            sink.plain(IsoDate(DateOfRecord(*days)));
            sink.plain(text.substr(10, 1));
            sink.plain(text.substr(12, 1));
            return true;
        }
    }
    return false;
}

}  // namespace table
