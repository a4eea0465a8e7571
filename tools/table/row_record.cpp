/*
 * Rebuilds a record from its row directly in the caller's bytes, keeping its working storage in a
 * RowScratch from row to row. RowRecord checks the number and date, lets ReadRaw sort the raw
 * texts by group, blanks the record and fills it group by group. Plainly written cells are handled
 * inside its loop, the rest go to GroupText, and groups with a raw text are copied after SameValue
 * has compared their cells. The writers put down only characters that are not blank, so the
 * blanking must come before them.
 */
#include "row_codec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cell_text.h"
#include "group_cells.h"

namespace table {

using namespace calendar;  // the records' dates (records/civil_date.h)
namespace {

// The cells of a record as a list.
struct CellList {
    // This refers to the vector in RowScratch, which RowRecord clears before each group.
    std::vector<std::string>& cells;
    void text(std::string_view cell) { cells.emplace_back(cell); }
    void plain(std::string_view cell) { cells.emplace_back(cell); }
    void empty() { cells.emplace_back(); }
};

// The cells given for one group, compared by value with those its raw text gives: a spreadsheet
// may write 1.20 for 1.2, or a date its own way.
bool SameValue(CellKind kind, std::string_view given, std::string_view decoded) {
    if (given.empty() || decoded.empty()) return given.empty() && decoded.empty();
    switch (kind) {
        case CellKind::kInteger: {
            const auto a = ReadUnits(given, 1);
            // The test of `a` keeps two unreadable cells, both giving nothing, from counting as
            // equal.
            return a && a == ReadUnits(decoded, 1);
        }
        case CellKind::kNumber: {
            // A spreadsheet keeps 15 significant digits, as many as every double holds.
            const auto a = ReadDouble(given), b = ReadDouble(decoded);
            if (!a || !b) return false;
            char x[32], y[32];
            // 1.20 and 1.2 both print as "1.2" here, and differences past the 15th digit vanish.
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

// One place goes to the minus, so the lower bound has a digit less: width 4 with scale 100 gives
// from -9.99 to 99.99.
std::string Range(int width, int scale) {
    int64_t top = 1;
    for (int i = 0; i < width; ++i) top *= 10;
    return "from " + UnitsText(-(top / 10 - 1), scale) + " to " + UnitsText(top - 1, scale);
}

// A whole number of units from a cell written as most are: an optional minus, at most twelve
// digits, and a point with at most as many decimals as the units hold; nothing for any other
// writing, which ReadUnits then reads.
inline std::optional<int64_t> PlainUnits(std::string_view c, int scale) {
    const char* p = c.data();
    const char* const end = p + c.size();
    // Twelve characters at most, times a scale of at most 100, stay far inside int64_t, so the
    // sums below need no overflow check.
    if (c.empty() || c.size() > 12) return std::nullopt;
    const bool negative = *p == '-';
    p += negative;
    int64_t units = 0;
    const char* const first = p;
    // As unsigned, characters below '0' become huge numbers, so one comparison tests both ends of
    // the digit range.
    for (; p < end && unsigned(*p - '0') < 10; ++p) units = units * 10 + (*p - '0');
    // At least one digit must come before any point, so "-" and ".5" are left to ReadUnits.
    if (p == first) return std::nullopt;
    if (p < end) {
        // end - p counts the point as well: 3 allows two decimals and 2 allows one. With scale 1
        // no length passes, so any point is refused here, as is one with nothing after it.
        if (*p != '.' || end - p < 2 || end - p > (scale == 100 ? 3 : scale == 10 ? 2 : 1)) return std::nullopt;
        for (++p; p < end; ++p) {
            if (unsigned(*p - '0') >= 10) return std::nullopt;
            units = units * 10 + (*p - '0');
            // Each decimal read uses up a tenth of the scale, and what is left is applied at the
            // end. With scale 100, "1.5" gives 15 and a remaining 10, so 150 units; "1.25" gives
            // 125 and a remaining 1.
            scale /= 10;
        }
    }
    units *= scale;
    return negative ? -units : units;
}

inline std::optional<int64_t> Units(std::string_view c, int scale) {
    // Nothing from PlainUnits means only that the writing is less common, not that it is wrong;
    // ReadUnits decides that.
    if (auto units = PlainUnits(c, scale)) return units;
    return ReadUnits(c, scale);
}

// `value` right-aligned into the `width` blanks at `out`; false when it does not fit.
inline bool PutRightAligned(int64_t value, int width, char* out) {
    uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    char* p = out + width;
    do {
        // On false the lower digits are already in `out`: 12345 in a width of 4 leaves "2345".
        // Callers must treat false as the end of the record, not try another writing over it.
        if (p == out) return false;
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) {
        if (p == out) return false;
        *--p = '-';
    }
    return true;
}

// The usual writing of a group's cells, written into the group's `g.width` bytes at `out`, which
// are blanks when it begins; false with the problem (cell relative to the group) otherwise.
bool GroupText(const FieldGroup& g, const std::string_view* cells, const CivilDate& date, char* out, int& cell,
               std::string& expected) {
    const std::size_t width = std::size_t(g.width);
    const std::string_view c = g.cells > 0 ? cells[0] : std::string_view();
    cell = 0;
    switch (g.kind) {
        case GroupKind::kDayStamp:
        case GroupKind::kDayOfMonth:
        case GroupKind::kWeekday: {
            char buffer[8];
            const std::string_view text = DatedText(g.kind, date, buffer);
            if (text.empty()) {
                expected = "a raw_fields entry " + g.rawName + ", as the date has no usual writing here";
                return false;
            }
            // A text shorter than the group leaves blanks after it, and a longer one is cut at the
            // group's end, so the next group is not touched.
            std::memcpy(out, text.data(), std::min(width, text.size()));
            return true;
        }
        case GroupKind::kBlank:
            return true;
        case GroupKind::kLabel: {
            const auto bytes = PrintableBytes(c);
            if (bytes && bytes->size() <= width) {
                std::memcpy(out, bytes->data(), bytes->size());
                return true;
            }
            expected = "a text of at most " + std::to_string(g.width) + " Windows-1252 characters";
            return false;
        }
        case GroupKind::kCode: {
            if (c.empty()) return true;
            // Bytes from 0x80 fail this test whether char is signed or not, so they reach
            // PrintableBytes.
            if (c.size() == 1 && c[0] >= 0x20 && c[0] < 0x7F) {  // printable ASCII, as most codes are
                out[0] = c[0];
                return true;
            }
            const auto bytes = PrintableBytes(c);
            if (bytes && bytes->size() == 1) {
                out[0] = (*bytes)[0];
                return true;
            }
            expected = "one Windows-1252 character, or an empty cell for a blank";
            return false;
        }
        case GroupKind::kAmount: {
            if (c.empty()) return true;
            const auto units = Units(c, g.scale);
            if (units && PutRightAligned(*units, g.width, out)) return true;
            expected = std::string("a number of mm with at most ") + (g.scale == 10 ? "one decimal" : "two decimals") +
                       ", " + Range(g.width, g.scale) + ", or an empty cell";
            return false;
        }
        case GroupKind::kLevel: {
            if (c.empty()) {
                // An empty level is not a blank group: the flag 9 in the last place marks it as
                // not observed.
                out[width - 1] = '9';
                return true;
            }
            const auto cm = Units(c, 1);
            // The width less one keeps the digits off the flag's place, which stays blank for an
            // observed level.
            if (cm && PutRightAligned(*cm + fields::kContainerBottomLevel, g.width - 1, out)) return true;
            expected = "a whole number of cm from -1124 to 9874, or an empty cell where no level was observed";
            return false;
        }
        case GroupKind::kWhole: {
            if (c.empty()) return true;
            const auto value = Units(c, 1);
            if (value && PutRightAligned(*value, g.width, out)) return true;
            expected = "a whole number " + Range(g.width, 1) + ", or an empty cell";
            return false;
        }
        case GroupKind::kProfileHead: {
            if (cells[0].empty() && cells[1].empty() && cells[2].empty()) return true;
            // The loop stops with `cell` at the first empty one, which is the cell the caller
            // reports.
            for (cell = 0; cell < 3; ++cell)
                if (cells[cell].empty()) {
                    expected = "a value: sampling_date, lysimeter and tube are given together, or all left empty";
                    return false;
                }
            cell = 0;
            const auto days = ReadDateCell(cells[0]);
            const CivilDate sampled = DateOfRecord(days.value_or(0));
            if (!days || sampled.year < 1 || sampled.year > 9999) {
                expected = "a date such as 1967-01-02";
                return false;
            }
            cell = 1;
            const auto lysimeter = Units(cells[1], 1);
            if (!lysimeter || *lysimeter < 1 || *lysimeter > 4) {
                expected = "a lysimeter from 1 to 4";
                return false;
            }
            cell = 2;
            if (cells[2].size() != 1 || cells[2][0] < 'A' || cells[2][0] > 'C') {
                expected = "a tube A, B or C";
                return false;
            }
            char head[16];
            // The checks above bound every part, so this is always 13 characters, such as
            // "19670102 L1 A", and fits `head` with its final zero.
            std::snprintf(head, sizeof head, "%04d%02d%02d L%c %c", int(sampled.year), int(sampled.month), int(sampled.day),
                          char('0' + *lysimeter), cells[2][0]);
            const std::size_t n = std::strlen(head);
            std::memcpy(out, head, n);
            return true;
        }
    }
    return false;
}

// The raw texts of raw_fields ("drain_l1=[1.5 ] level_l2=[0085]") by group; false with the
// reason otherwise.
bool ReadRaw(const RecordTable& table, std::string_view raw, RowScratch& scratch, std::string& expected) {
    // Sizing both vectors before the loop matters, as the views may point into strings of
    // `unescaped`, which must not move while they are in use.
    scratch.rawTexts.resize(table.groups.size());
    scratch.unescaped.resize(table.groups.size());
    // Only this mask tells which texts belong to the present row; older views stay in rawTexts and
    // must not be read without their bit.
    scratch.rawGiven = 0;
    std::size_t next = 0;
    while (!raw.empty()) {
        const std::size_t open = raw.find("=[");
        const std::string_view name = raw.substr(0, open);
        // The export writes the entries in the groups' order: the search begins after the last.
        const std::size_t groups = table.groups.size();
        std::size_t g = groups;
        for (std::size_t k = 0; k < groups; ++k) {
            // Starting after the last match finds entries in group order at the first try, and the
            // remainder wraps round so that any other order works too.
            const std::size_t at = (next + k) % groups;
            const std::string& n = table.groups[at].rawName;
            if (n.size() == name.size() && std::memcmp(n.data(), name.data(), n.size()) == 0) {
                g = at;
                break;
            }
        }
        if (open == std::string_view::npos || g == table.groups.size()) {
            expected = "entries name=[text] separated by one blank, with the field names of " + table.csvName +
                       ", where \"" + std::string(name.substr(0, 40)) + "\" is none";
            return false;
        }
        std::size_t end = 0;
        std::string& why = scratch.why;
        std::string_view& text = scratch.rawTexts[g];
        // Most raw texts are printable ASCII without escapes: their bytes are their text.
        const std::string_view rest = raw.substr(open + 2);
        const std::size_t close = rest.find(']');
        bool plain = close != std::string_view::npos;
        // A backslash ends the quick path, so the first bracket is taken as the end only where no
        // escape comes before it.
        for (std::size_t i = 0; plain && i < close; ++i) plain = rest[i] >= 0x20 && rest[i] < 0x7F && rest[i] != '\\';
        if (plain) {
            // This view points into `raw`, which must stay unchanged until RowRecord is done.
            text = rest.substr(0, close);
            end = close;
        } else if (auto bytes = UnescapedBytes(rest, ']', end, why)) {
            // The bytes are stored first and viewed after, since `bytes` itself is gone at the end
            // of this branch.
            scratch.unescaped[g] = std::move(*bytes);
            text = scratch.unescaped[g];
        } else {
            expected = name.empty() ? why : std::string(name) + ": " + why;
            return false;
        }
        const FieldGroup& group = table.groups[g];
        // One bit for each group, so the mask holds for tables of up to 64 groups.
        const uint64_t bit = uint64_t(1) << g;
        if (int(text.size()) != group.width || (scratch.rawGiven & bit)) {
            expected = std::string(name) + ((scratch.rawGiven & bit) ? ": given once only"
                                                                 : ": " + std::to_string(group.width) +
                                                                       " characters between [ and ]");
            return false;
        }
        scratch.rawGiven |= bit;
        next = g + 1;
        // Both ways of reading set `end` to the bracket's place in `rest`, so this step drops the
        // name, "=[", the text and the bracket alike.
        raw.remove_prefix(open + 2 + end + 1);
        if (!raw.empty()) {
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

// On false, `record` may hold part of the new row and must not be used. The scratch should stay
// with one table: it remembers a date and its number, but not whether the table they came from was
// dated.
bool RowRecord(const RecordTable& table, const std::vector<std::string_view>& cells, std::string_view raw,
               int64_t number, char* record, RowProblem& problem, RowScratch& scratch) {
    const int lead = LeadingCells(table);
    const auto given = Units(cells[0], 1);
    if (!given || *given != number) {
        problem = {0, "record number " + std::to_string(number) + ": the rows follow the records one by one, from 0"};
        return false;
    }
    // Rows follow the records one by one, so the date is counted on from the row before.
    if (!scratch.dated || number != scratch.dateNumber + 1)
        scratch.date = DateOfRecord(table.dated ? number : 0);
    else if (table.dated)
        scratch.date = DayAfter(scratch.date);
    // Set before the remaining checks, so a row that fails later still leaves a right date to
    // count on from. Giving the same number again simply works the date out afresh.
    scratch.dated = true;
    scratch.dateNumber = number;
    const CivilDate& date = scratch.date;
    if (table.dated) {
        char buffer[kIsoDateSize];
        const std::string_view iso = WriteIsoDate(date, buffer);
        // Comparing the text first spares a date written the ISO way from being parsed; other
        // writings still pass if they read as this record's day.
        const bool same = iso.empty() ? cells[1].empty() : cells[1] == iso || ReadDateCell(cells[1]) == number;
        if (!same) {
            problem = {1, iso.empty() ? "an empty cell: the record's date lies past the year 9999"
                                      : std::string(iso) + ", the date of record " + std::to_string(number)};
            return false;
        }
    }
    const int rawCell = int(table.columns.size());
    // ReadRaw clears the mask as well, but it is not called for an empty `raw`, and the bits of
    // the row before would then still count.
    scratch.rawGiven = 0;
    if (!raw.empty() && !ReadRaw(table, raw, scratch, problem.expected)) {
        problem.cell = rawCell;
        return false;
    }
    // Blanks are the starting point for everything below: padding, empty cells and bytes outside
    // the groups are never written again.
    std::memset(record, ' ', std::size_t(table.recordSize));
    std::vector<std::string>& decoded = scratch.decoded;
    const FieldGroup* const groups = table.groups.data();
    const std::size_t groupCount = table.groups.size();
    for (std::size_t i = 0; i < groupCount; ++i) {
        const FieldGroup& g = groups[i];
        const std::string_view* groupCells = cells.data() + lead + g.firstCell;
        char* const out = record + (g.pos - 1);
        if (!(scratch.rawGiven >> i & 1)) {
            // Numbers written the usual way, most of every row, without the call.
            const std::string_view c = g.cells > 0 ? groupCells[0] : std::string_view();
            if (g.kind == GroupKind::kAmount || g.kind == GroupKind::kWhole) {
                // An empty amount or whole number is a blank group, which is already there. An
                // empty level is not, so it goes on to GroupText for its flag.
                if (c.empty()) continue;
                const auto units = PlainUnits(c, g.kind == GroupKind::kAmount ? g.scale : 1);
                // A number too wide for the group falls through to GroupText, which fails on it in
                // the same way and words the message.
                if (units && PutRightAligned(*units, g.width, out)) continue;
            } else if (g.kind == GroupKind::kLevel && !c.empty()) {
                const auto cm = PlainUnits(c, 1);
                if (cm && PutRightAligned(*cm + fields::kContainerBottomLevel, g.width - 1, out)) continue;
            } else if (g.kind == GroupKind::kBlank) {
                continue;
            } else if (g.kind == GroupKind::kCode && c.size() <= 1) {
                if (c.empty()) continue;
                if (c[0] >= 0x20 && c[0] < 0x7F) {  // printable ASCII, as most codes are
                    out[0] = c[0];
                    continue;
                }
            }
            int cell = 0;
            if (!GroupText(g, groupCells, date, out, cell, problem.expected)) {
                // A group without cells is reported at raw_fields, the only place where its text
                // can be given.
                problem.cell = g.cells > 0 ? lead + g.firstCell + cell : rawCell;
                return false;
            }
            continue;
        }
        const std::string_view text = scratch.rawTexts[i];
        if (g.cells > 0) {  // a group of no cells (a date's text) has nothing to compare
            // GroupCells appends one cell for each of the group's columns, so the list has to
            // start empty for `c` to index it rightly.
            decoded.clear();
            CellList list{decoded};
            // The result does not matter, since the raw text is copied whether or not it is the
            // usual writing.
            GroupCells(g, text, date, list);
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
        }
        // ReadRaw has accepted only texts of exactly this width, so the copy stays inside both the
        // text and the group.
        std::memcpy(out, text.data(), std::size_t(g.width));
    }
    return true;
}

}  // namespace table
