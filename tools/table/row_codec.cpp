/*
 * Turns fixed-width records into table cells, and rows back into the same bytes. On the way out,
 * RecordTo cuts a record into groups and GroupCells hands their cells to a sink, a CSV row or a
 * list; where it returns false, the group's exact bytes also go into the raw_fields text. On the
 * way back, RowRecord checks number and date, takes raw texts from ReadRaw and builds the other
 * groups with GroupText. GroupCells may return true only for bytes that GroupText rebuilds from
 * the same cells, so the two must change together.
 */
#include "row_codec.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>

#include "Val.h"
#include "cell_text.h"
#include "csv.h"
#include "civil_date.h"
#include "decimal_text.h"
#include "fields.h"

namespace table {
namespace {

// The decimal digits of `value`, with its sign, at the end of `buffer`.
std::string_view Digits(int64_t value, char (&buffer)[24]) {
    char* at = std::end(buffer);
    // Negating after the cast to unsigned also works for the lowest int64_t, whose magnitude no
    // int64_t can hold. The longest result, 19 digits and a sign, fits the buffer.
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
    // The view points into the caller's buffer, so it is good only until that buffer is reused or
    // goes out of scope.
    return {at, std::size_t(std::end(buffer) - at)};
}

// `value` right-aligned in `width` characters, or nothing when it does not fit.
std::optional<std::string> RightAligned(int64_t value, int width) {
    char buffer[24];
    const std::string_view digits = Digits(value, buffer);
    // The sign takes a place too: in a width of 4, -999 fits and -1000 does not.
    if (int(digits.size()) > width) return std::nullopt;
    return std::string(std::size_t(width) - digits.size(), ' ') + std::string(digits);
}

// Compares `text` with the right-aligned writing of `value` without building that string. For 85,
// "  85" passes, while "0085" fails at its first character, where a blank is due.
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
    // Refuses a lone minus, "-0" and "007", because Digits would write those values differently
    // and the bytes could not be rebuilt. A single "0" passes.
    if (i == text.size() || (text[i] == '0' && (negative || i + 1 < text.size()))) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        // A blank after the digits ends here as well, so "12 " is left to the general reading.
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// An empty text counts as blank; the profile head needs this when its group ends right after the
// tube letter.
bool AllBlank(std::string_view text) {
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

// Holds for 0 to 99 only, which months and days keep to: 1 gives "01".
std::string TwoDigits(int value) { return {char('0' + value / 10), char('0' + value % 10)}; }

// The text a date-derived group has in a record of `date`, written into `buffer`; "" when the
// date has no such text.
std::string_view DatedText(GroupKind kind, const CivilDate& date, char (&buffer)[8]) {
    switch (kind) {
        case GroupKind::kDayStamp: {
            // The stamp has four places for the year. The empty result matches no group's bytes in
            // GroupCells, which sends them to raw_fields, and makes GroupText ask for a raw entry.
            if (date.year < 0 || date.year > 9999) return {};
            const int y = int(date.year);
            // Year, then day of the year, each filled up with zeros: the second day of 1967 gives
            // "1967002".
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
            // The weekday's text comes from the table of codes and leaves `buffer` untouched.
            return fields::kWeekdayCodes[date.weekday];
    }
}

// Whether a text cell comes back from a spreadsheet as it went: one that reads as a number, a
// truth value or a formula would come back as the spreadsheet writes the number ("0012" as
// "12", "1E3" as "1000"), the value or the formula's result. Such texts are kept in raw_fields.
bool KeepsItsWriting(std::string_view text) {
    if (text.empty()) return true;
    const char first = text[0];
    // Digits alone stay as they are, but a text that begins with a digit and holds anything else
    // is refused whole, so "12a" goes to raw_fields too.
    if (first >= '0' && first <= '9') {
        if (first == '0' && text.size() > 1) return false;
        for (char c : text)
            if (c < '0' || c > '9') return false;
        return true;
    }
    if (first == '+' || first == '-' || first == '.' || first == '=' || first == '@') return false;
    // Setting bit 0x20 makes an ASCII capital small, so "True" and "TRUE" both match; `word` must
    // therefore be given in small letters.
    const auto folded = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if ((text[i] | 0x20) != word[i]) return false;
        return true;
    };
    return !folded("true") && !folded("false");
}

// The text of a label or code cell: printable, and coming back from a spreadsheet as it went.
std::optional<std::string> TextCell(std::string_view bytes) {
    // Nothing here makes GroupCells write an empty cell and return false, so the bytes survive in
    // raw_fields alone.
    if (!KeepsItsWriting(bytes)) return std::nullopt;
    return PrintableText(bytes);
}

// The cells of a record as one CSV row, written into its text (which has room for it).
struct CsvRow {
    RowText& out;
    bool quotable;  // the record holds a comma or a quote, which a text cell may need quoted
    bool first = true;
    void separate() {
        if (!first) out.put(',');
        first = false;
    }
    void text(std::string_view cell) {
        if (quotable) {
            // This path does not call separate(): `first` is passed to out.cell instead, and has
            // to be cleared here by hand for the cells that follow.
            out.cell(cell, first);
            first = false;
        } else {
            plain(cell);
        }
    }
    // Digits, signs, points, dates: nothing that needs quotes.
    void plain(std::string_view cell) {
        separate();
        out.put(cell);
    }
    // An empty cell is no more than its comma, and for the first cell not even that.
    void empty() { separate(); }
};

// The cells of a record as a list.
struct CellList {
    // Cells are appended to the caller's vector, which the caller has to clear before each use.
    std::vector<std::string>& cells;
    void text(std::string_view cell) { cells.emplace_back(cell); }
    void plain(std::string_view cell) { cells.emplace_back(cell); }
    void empty() { cells.emplace_back(); }
};

// The cells of one group, handed to `sink`; true when `text` is their usual writing.
template <class Sink>
bool GroupCells(const FieldGroup& g, std::string_view text, const CivilDate& date, Sink& sink) {
    int error = 0;
    char buffer[24];
    char buffer8[8];
    // Every path must hand over exactly as many cells as the group has columns, also when it
    // returns false. Otherwise later cells of the row would shift, and RowRecord would index past
    // the end of its decoded cells.
    switch (g.kind) {
        case GroupKind::kDayStamp:
        case GroupKind::kDayOfMonth:
        case GroupKind::kWeekday:
            // These groups give no cell, since the record's date already says what they hold; only
            // a text that differs from it needs keeping.
            return text == DatedText(g.kind, date, buffer8);
        case GroupKind::kBlank:
            return AllBlank(text);
        case GroupKind::kLabel: {
            // Blanks at the end are padding that GroupText puts back, so they are dropped; blanks
            // at the front stay in the cell. A group of blanks alone gives an empty cell.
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
            // A whole number in the group counts units of 1/scale: with scale 10, "  15" becomes
            // the cell 1.5.
            if (const auto whole = UsualWhole(text)) {
                char units[32];
                sink.plain(UnitsText(*whole, g.scale, units));
                return true;
            }
            const double value = ValReal(text, error);
            // Blanks that ValReal refuses are fully told by the empty cell. Any other refused text
            // has no value to show and must be kept raw.
            if (error != 0) {
                sink.empty();
                return AllBlank(text);
            }
            // Below 1e15 a double holds every whole number exactly, so the cast to int64_t loses
            // nothing.
            const bool whole = value == std::floor(value) && std::fabs(value) < 1e15;
            if (whole) {
                char units[32];
                sink.plain(UnitsText(int64_t(value), g.scale, units));
            } else {
                // A fraction of a unit still gets a readable cell, but `whole` is false then, so
                // the exact bytes are kept as well.
                sink.plain(ValueText(value, g.scale));
            }
            // Where "0015" reads as 15, its cell is the same as that of "  15", yet only the
            // second can be rebuilt from the cell, so the first returns false.
            return whole && IsRightAligned(text, int64_t(value));
        }
        case GroupKind::kLevel: {
            const std::string_view reading = text.substr(0, std::size_t(g.width - 1));
            const char flag = text.back();
            // The last character is a flag. A 9 stands for a level that was not observed, whose
            // cell is empty; digits in front of it would be lost, so only blanks there count as
            // usual.
            if (flag == '9') {
                sink.empty();
                return AllBlank(reading);
            }
            // The quick reading is tried only with a blank flag, as any other flag must end in a
            // raw entry. The cell gives the level less the container's bottom level, so it can be
            // negative; GroupText adds the same constant again.
            if (const auto usual = flag == ' ' ? UsualWhole(reading) : std::nullopt) {
                sink.plain(Digits(*usual - fields::kContainerBottomLevel, buffer));
                return true;
            }
            const int32_t level = ValInt(reading, error);
            if (error != 0) {
                sink.empty();
                return false;
            }
            sink.plain(Digits(int64_t(level) - fields::kContainerBottomLevel, buffer));
            // An unusual flag does not stop the level from being shown, but no cell carries the
            // flag itself, so false keeps it in raw_fields.
            return flag == ' ' && IsRightAligned(reading, level);
        }
        case GroupKind::kWhole: {
            // The look at the first character spares most filled groups the call.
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
            // Reads `n` digits from position `at`, or gives -1 if another character is among them;
            // no valid year, month or day is negative, so -1 cannot be mistaken for one.
            const auto digits = [&](std::size_t at, std::size_t n) -> int {
                int v = 0;
                for (std::size_t i = at; i < at + n; ++i) {
                    if (text[i] < '0' || text[i] > '9') return -1;
                    v = v * 10 + (text[i] - '0');
                }
                return v;
            };
            const int year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
            // Year 0 is refused here because GroupText accepts years from 1 only.
            const auto days = year > 0 && month >= 0 && day >= 0 ? RecordOfDate(year, month, day) : std::nullopt;
            // The one usual layout is date, blank, L and lysimeter, blank, tube, then blanks, as
            // in "19670102 L1 A". These positions need a group of at least 13 characters.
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
    // A kind with no case above counts as unusual, so its bytes are kept raw.
    return false;
}

// The cells of record `number`, handed to `sink`, and its raw_fields text in `raw`.
template <class Sink>
void RecordTo(const RecordTable& table, std::string_view record, int64_t number, const CivilDate& date, Sink& sink,
              std::string& raw) {
    raw.clear();
    char buffer[24];
    sink.plain(Digits(number, buffer));
    if (table.dated) {
        char iso[kIsoDateSize];
        sink.plain(WriteIsoDate(date, iso));
    }
    for (const FieldGroup& g : table.groups) {
        // `pos` counts from 1, substr from 0.
        const std::string_view text = record.substr(std::size_t(g.pos - 1), std::size_t(g.width));
        // The cells are already with the sink whatever the result; false only adds the raw entry
        // below.
        if (GroupCells(g, text, date, sink)) continue;
        if (!raw.empty()) raw += ' ';
        raw += g.rawName;
        raw += "=[";
        // The closing bracket is named so that one inside the text is escaped and cannot end the
        // entry early.
        AppendEscaped(raw, text, ']');
        raw += ']';
    }
}

// The cells given for one group, compared by value with those its raw text gives: a spreadsheet
// may write 1.20 for 1.2, or a date its own way.
bool SameValue(CellKind kind, std::string_view given, std::string_view decoded) {
    // An empty cell equals only another empty one; it is never read as zero.
    if (given.empty() || decoded.empty()) return given.empty() && decoded.empty();
    switch (kind) {
        case CellKind::kInteger: {
            const auto a = ReadUnits(given, 1);
            // Testing `a` first matters: two unreadable cells would otherwise both give nothing
            // and compare as equal.
            return a && a == ReadUnits(decoded, 1);
        }
        case CellKind::kNumber: {
            // A spreadsheet keeps 15 significant digits, as many as every double holds.
            const auto a = ReadDouble(given), b = ReadDouble(decoded);
            if (!a || !b) return false;
            char x[32], y[32];
            // Comparing at 15 digits lets 0.3 match 0.30000000000000004, which differ as doubles
            // but print the same.
            std::snprintf(x, sizeof x, "%.15g", *a);
            std::snprintf(y, sizeof y, "%.15g", *b);
            return std::string_view(x) == std::string_view(y);
        }
        case CellKind::kDate: {
            const auto a = ReadDateCell(given);
            return a && a == ReadDateCell(decoded);
        }
        case CellKind::kText:
            return given == decoded;
    }
    return false;
}

// The lowest and highest value that fit `width` characters, for messages. The minus costs a digit:
// width 4 and scale 10 give -999 and 9999 units, so from -99.9 to 999.9.
std::string Range(int width, int scale) {
    int64_t top = 1;
    for (int i = 0; i < width; ++i) top *= 10;
    return "from " + UnitsText(-(top / 10 - 1), scale) + " to " + UnitsText(top - 1, scale);
}

// The usual writing of a group's cells; nothing with the problem (cell relative to the group)
// otherwise.
std::optional<std::string> GroupText(const FieldGroup& g, const std::string_view* cells, const CivilDate& date,
                                     int& cell, std::string& expected) {
    const std::string blanks(std::size_t(g.width), ' ');
    // A group of no cells must not read cells[0], which would belong to the next group or lie past
    // the row.
    const std::string_view c = g.cells > 0 ? cells[0] : std::string_view();
    cell = 0;
    switch (g.kind) {
        case GroupKind::kDayStamp:
        case GroupKind::kDayOfMonth:
        case GroupKind::kWeekday: {
            char buffer[8];
            std::string text(DatedText(g.kind, date, buffer));
            if (text.empty()) expected = "a raw_fields entry " + g.rawName + ", as the date has no usual writing here";
            return text.empty() ? std::nullopt : std::optional(text);
        }
        case GroupKind::kBlank:
            return blanks;
        case GroupKind::kLabel: {
            const auto bytes = PrintableBytes(c);
            if (bytes && int(bytes->size()) <= g.width) return *bytes + blanks.substr(bytes->size());
            expected = "a text of at most " + std::to_string(g.width) + " Windows-1252 characters";
            return std::nullopt;
        }
        case GroupKind::kCode: {
            if (c.empty()) return blanks;
            const auto bytes = PrintableBytes(c);
            if (bytes && bytes->size() == 1) return *bytes;
            expected = "one Windows-1252 character, or an empty cell for a blank";
            return std::nullopt;
        }
        case GroupKind::kAmount: {
            if (c.empty()) return blanks;
            const auto units = ReadUnits(c, g.scale);
            if (auto text = units ? RightAligned(*units, g.width) : std::nullopt) return text;
            expected = std::string("a number of mm with at most ") + (g.scale == 10 ? "one decimal" : "two decimals") +
                       ", " + Range(g.width, g.scale) + ", or an empty cell";
            return std::nullopt;
        }
        case GroupKind::kLevel: {
            // The flag 9 after blanks is what GroupCells reads back as an empty cell.
            if (c.empty()) return blanks.substr(1) + "9";
            const auto cm = ReadUnits(c, 1);
            // Only width - 1 places are open to the number, since the last one is the flag, blank
            // for an observed level.
            if (auto text = cm ? RightAligned(*cm + fields::kContainerBottomLevel, g.width - 1) : std::nullopt)
                return *text + " ";
            expected = "a whole number of cm from -1124 to 9874, or an empty cell where no level was observed";
            return std::nullopt;
        }
        case GroupKind::kWhole: {
            if (c.empty()) return blanks;
            const auto value = ReadUnits(c, 1);
            if (auto text = value ? RightAligned(*value, g.width) : std::nullopt) return text;
            expected = "a whole number " + Range(g.width, 1) + ", or an empty cell";
            return std::nullopt;
        }
        case GroupKind::kProfileHead: {
            if (cells[0].empty() && cells[1].empty() && cells[2].empty()) return blanks;
            // `cell` is the loop's counter so that, on return, it points at the missing cell.
            for (cell = 0; cell < 3; ++cell)
                if (cells[cell].empty()) {
                    expected = "a value: sampling_date, lysimeter and tube are given together, or all left empty";
                    return std::nullopt;
                }
            cell = 0;
            const auto days = ReadDateCell(cells[0]);
            // DateOfRecord needs some number even when the cell is no date; the result for 0 is
            // not used then, as `!days` is tested first.
            const CivilDate sampled = DateOfRecord(days.value_or(0));
            if (!days || sampled.year < 1 || sampled.year > 9999) {
                expected = "a date such as 1967-01-02";
                return std::nullopt;
            }
            cell = 1;
            const auto lysimeter = ReadUnits(cells[1], 1);
            if (!lysimeter || *lysimeter < 1 || *lysimeter > 4) {
                expected = "a lysimeter from 1 to 4";
                return std::nullopt;
            }
            cell = 2;
            if (cells[2].size() != 1 || cells[2][0] < 'A' || cells[2][0] > 'C') {
                expected = "a tube A, B or C";
                return std::nullopt;
            }
            std::string text = std::to_string(sampled.year);
            // The year is from 1 to 9999 here, so the count of zeros cannot go below nothing: 967
            // becomes "0967".
            text.insert(0, 4 - text.size(), '0');
            text += TwoDigits(sampled.month) + TwoDigits(sampled.day) + " L" + char('0' + *lysimeter) + " " +
                    cells[2][0];
            return text + blanks.substr(text.size());
        }
    }
    return std::nullopt;
}

// The raw texts of raw_fields ("drain_l1=[1.5 ] level_l2=[0085]") by group; false with the
// reason otherwise.
bool ReadRaw(const RecordTable& table, std::string_view raw, std::vector<std::optional<std::string>>& texts,
             std::string& expected) {
    texts.assign(table.groups.size(), std::nullopt);
    while (!raw.empty()) {
        const std::size_t open = raw.find("=[");
        const std::string_view name = raw.substr(0, open);
        std::size_t g = 0;
        while (g < table.groups.size() && table.groups[g].rawName != name) ++g;
        // Without "=[" the name is all of the remaining text, so the message quotes at most 40
        // characters of it.
        if (open == std::string_view::npos || g == table.groups.size()) {
            expected = "entries name=[text] separated by one blank, with the field names of " + table.csvName +
                       "; found \"" + std::string(name.substr(0, 40)) + "\"";
            return false;
        }
        std::size_t end = 0;
        std::string why;
        auto bytes = UnescapedBytes(raw.substr(open + 2), ']', end, why);
        if (!bytes) {
            expected = name.empty() ? why : std::string(name) + ": " + why;
            return false;
        }
        const FieldGroup& group = table.groups[g];
        // The text must fill its group exactly, or it would shift the bytes after it in the
        // record. A second entry for the same group is refused rather than replacing the first.
        if (int(bytes->size()) != group.width || texts[g]) {
            expected = std::string(name) + (texts[g] ? ": given once only" : ": " + std::to_string(group.width) +
                                                                                  " characters between [ and ]");
            return false;
        }
        texts[g] = std::move(bytes);
        // `end` is the place of the closing bracket after "=[". For "drain_l1=[1.5 ]" that is 8 +
        // 2 + 4 + 1, 15 characters.
        raw.remove_prefix(open + 2 + end + 1);
        if (!raw.empty()) {
            // A blank with nothing after it is refused too, so the text cannot end in a separator.
            if (raw[0] != ' ' || raw.size() == 1) {
                expected = "one blank between entries";
                return false;
            }
            raw.remove_prefix(1);
        }
    }
    return true;
}

}  // namespace

void RecordCells(const RecordTable& table, std::string_view record, int64_t number, std::vector<std::string>& cells,
                 std::string& raw) {
    cells.clear();
    CellList list{cells};
    // A table without dates gets the date of record 0, just so that there is one to pass on.
    RecordTo(table, record, number, DateOfRecord(table.dated ? number : 0), list, raw);
}

bool AppendRecordRow(const RecordTable& table, std::string_view record, int64_t number, const CivilDate& date,
                     RowText& out, std::string& raw) {
    // One search of the record's bytes settles for the whole row whether its text cells take the
    // slower path through out.cell.
    const bool quotable = record.find(',') != std::string_view::npos || record.find('"') != std::string_view::npos;
    CsvRow row{out, quotable};
    RecordTo(table, record, number, date, row, raw);
    return quotable;
}

// Checks go from the row as a whole to its groups: number, date, raw_fields, then each group in
// turn. The first failure fills `problem` and ends the work, and `record` may then be half built.
bool RowRecord(const RecordTable& table, const std::vector<std::string_view>& cells, std::string_view raw,
               int64_t number, std::string& record, RowProblem& problem) {
    const int lead = LeadingCells(table);
    const auto given = ReadUnits(cells[0], 1);
    if (!given || *given != number) {
        problem = {0, "record number " + std::to_string(number) + ": the rows follow the records one by one, from 0"};
        return false;
    }
    const CivilDate date = DateOfRecord(table.dated ? number : 0);
    if (table.dated) {
        const std::string iso = IsoDate(date);
        // An unreadable date gives nothing, which never equals `number`. Where the date has no ISO
        // text, only an empty cell is right.
        const bool same = iso.empty() ? cells[1].empty() : ReadDateCell(cells[1]) == number;
        if (!same) {
            problem = {1, iso.empty() ? "an empty cell: the record's date lies past the year 9999"
                                      : iso + ", the date of record " + std::to_string(number)};
            return false;
        }
    }
    std::vector<std::optional<std::string>> texts;
    const int rawCell = int(table.columns.size());
    if (!ReadRaw(table, raw, texts, problem.expected)) {
        problem.cell = rawCell;
        return false;
    }
    // Bytes that no group covers stay blank.
    record.assign(std::size_t(table.recordSize), ' ');
    std::vector<std::string> decoded;
    for (std::size_t i = 0; i < table.groups.size(); ++i) {
        const FieldGroup& g = table.groups[i];
        const std::string_view* groupCells = cells.data() + lead + g.firstCell;
        std::optional<std::string> text = std::move(texts[i]);
        // A raw text wins over the cells, but only if they still agree with it; an edited cell
        // would otherwise be dropped silently.
        if (text) {
            decoded.clear();
            CellList list{decoded};
            // The result is ignored, since a raw entry may also hold a usual writing; only the
            // cells matter here.
            GroupCells(g, *text, date, list);
            for (int c = 0; c < g.cells; ++c) {
                const Column& column = table.columns[std::size_t(lead + g.firstCell + c)];
                if (SameValue(column.kind, groupCells[c], decoded[std::size_t(c)])) continue;
                problem = {lead + g.firstCell + c,
                           (decoded[std::size_t(c)].empty() ? std::string("an empty cell")
                                                            : "\"" + decoded[std::size_t(c)] + "\"") +
                               ", as the raw text " + g.rawName +
                               "=[...] in raw_fields reads; change both, or remove the raw entry"};
                return false;
            }
        } else {
            int cell = 0;
            text = GroupText(g, groupCells, date, cell, problem.expected);
            if (!text) {
                // A group without cells has no column to blame, and only a raw entry can help it,
                // so the problem points at raw_fields.
                problem.cell = g.cells > 0 ? lead + g.firstCell + cell : rawCell;
                return false;
            }
        }
        record.replace(std::size_t(g.pos - 1), std::size_t(g.width), *text);
    }
    return true;
}

}  // namespace table
