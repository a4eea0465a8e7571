#include "row_codec.h"

#include <string>
#include <vector>

#include "cell_text.h"
#include "group_cells.h"

namespace table {

using namespace calendar;  // the records' dates (records/civil_date.h)
namespace {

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
    void empty() { separate(); }
};

// The cells of a record as a list.
struct CellList {
    std::vector<std::string>& cells;
    void text(std::string_view cell) { cells.emplace_back(cell); }
    void plain(std::string_view cell) { cells.emplace_back(cell); }
    void empty() { cells.emplace_back(); }
};

// The cells of record `number`, handed to `sink`; the groups whose text is not their usual
// writing, one bit each.
template <class Sink>
uint64_t RecordTo(const RecordTable& table, std::string_view record, int64_t number, const CivilDate& date, Sink& sink) {
    char buffer[24];
    sink.plain(Digits(number, buffer));
    if (table.dated) {
        char iso[kIsoDateSize];
        sink.plain(WriteIsoDate(date, iso));
    }
    uint64_t raw = 0;
    for (std::size_t i = 0; i < table.groups.size(); ++i) {
        const FieldGroup& g = table.groups[i];
        const std::string_view text = record.substr(std::size_t(g.pos - 1), std::size_t(g.width));
        if (!GroupCells(g, text, date, sink)) raw |= uint64_t(1) << i;
    }
    return raw;
}

// A raw text as it stands in raw_fields: printable characters as they are, the rest escaped.
void AppendRawText(std::string& out, std::string_view text) { AppendEscaped(out, text, ']'); }

// The raw_fields text of the groups in `raw`: "drain_l1=[1.5 ] level_l2=[0085]".
std::string RawFieldsText(const RecordTable& table, std::string_view record, uint64_t raw) {
    std::string out;
    for (std::size_t i = 0; i < table.groups.size(); ++i) {
        if (!(raw >> i & 1)) continue;
        const FieldGroup& g = table.groups[i];
        if (!out.empty()) out += ' ';
        out += g.rawName;
        out += "=[";
        AppendRawText(out, record.substr(std::size_t(g.pos - 1), std::size_t(g.width)));
        out += ']';
    }
    return out;
}

// Whether `text` stands in raw_fields as it is: printable ASCII without the escape's marks.
bool Unescaped(std::string_view text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7E || c == '\\' || c == ']' || c == '"') return false;
    return true;
}

}  // namespace

void RecordCells(const RecordTable& table, std::string_view record, int64_t number, std::vector<std::string>& cells,
                 std::string& raw) {
    cells.clear();
    CellList list{cells};
    raw = RawFieldsText(table, record, RecordTo(table, record, number, DateOfRecord(table.dated ? number : 0), list));
}

RowWritten AppendRecordRow(const RecordTable& table, std::string_view record, int64_t number, const CivilDate& date,
                           RowText& out) {
    RowWritten row;
    row.quotable = record.find(',') != std::string_view::npos || record.find('"') != std::string_view::npos;
    CsvRow sink{out, row.quotable};
    row.rawGroups = RecordTo(table, record, number, date, sink);
    return row;
}

void AppendRawFields(const RecordTable& table, std::string_view record, const RowWritten& row, RowText& out) {
    out.put(',');
    if (row.quotable) {
        out.cell(RawFieldsText(table, record, row.rawGroups), true);
        return;
    }
    bool first = true;
    std::string escaped;
    for (std::size_t i = 0; i < table.groups.size(); ++i) {
        if (!(row.rawGroups >> i & 1)) continue;
        const FieldGroup& g = table.groups[i];
        const std::string_view text = record.substr(std::size_t(g.pos - 1), std::size_t(g.width));
        if (!first) out.put(' ');
        first = false;
        out.put(g.rawName);
        out.put("=[");
        if (Unescaped(text)) {
            out.put(text);
        } else {
            escaped.clear();
            AppendRawText(escaped, text);
            out.put(escaped);
        }
        out.put(']');
    }
}

std::size_t RawRoom(const RecordTable& table) {
    std::size_t room = 2;
    for (const FieldGroup& g : table.groups) room += 2 * (g.rawName.size() + 4 + 4 * std::size_t(g.width));
    return room;
}

}  // namespace table
