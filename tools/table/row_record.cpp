#include "row_codec.h"

#include <cstdio>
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
            return a && a == ReadUnits(decoded, 1);
        }
        case CellKind::kNumber: {
            // A spreadsheet keeps 15 significant digits, as many as every double holds.
            const auto a = ReadDouble(given), b = ReadDouble(decoded);
            if (!a || !b) return false;
            char x[32], y[32];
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
            if (c.empty()) return blanks.substr(1) + "9";
            const auto cm = ReadUnits(c, 1);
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
            for (cell = 0; cell < 3; ++cell)
                if (cells[cell].empty()) {
                    expected = "a value: sampling_date, lysimeter and tube are given together, or all left empty";
                    return std::nullopt;
                }
            cell = 0;
            const auto days = ReadDateCell(cells[0]);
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
        if (open == std::string_view::npos || g == table.groups.size()) {
            expected = "entries name=[text] separated by one blank, with the field names of " + table.csvName +
                       ", where \"" + std::string(name.substr(0, 40)) + "\" is none";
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
        if (int(bytes->size()) != group.width || texts[g]) {
            expected = std::string(name) + (texts[g] ? ": given once only" : ": " + std::to_string(group.width) +
                                                                                  " characters between [ and ]");
            return false;
        }
        texts[g] = std::move(bytes);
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
    record.assign(std::size_t(table.recordSize), ' ');
    std::vector<std::string> decoded;
    for (std::size_t i = 0; i < table.groups.size(); ++i) {
        const FieldGroup& g = table.groups[i];
        const std::string_view* groupCells = cells.data() + lead + g.firstCell;
        std::optional<std::string> text = std::move(texts[i]);
        if (text) {
            decoded.clear();
            CellList list{decoded};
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
                problem.cell = g.cells > 0 ? lead + g.firstCell + cell : rawCell;
                return false;
            }
        }
        record.replace(std::size_t(g.pos - 1), std::size_t(g.width), *text);
    }
    return true;
}

}  // namespace table
