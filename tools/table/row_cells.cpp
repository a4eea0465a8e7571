#include "row_codec.h"

#include <string>
#include <vector>

#include "cell_text.h"
#include "group_cells.h"

namespace table {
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
        const std::string_view text = record.substr(std::size_t(g.pos - 1), std::size_t(g.width));
        if (GroupCells(g, text, date, sink)) continue;
        if (!raw.empty()) raw += ' ';
        raw += g.rawName;
        raw += "=[";
        AppendEscaped(raw, text, ']');
        raw += ']';
    }
}

}  // namespace

void RecordCells(const RecordTable& table, std::string_view record, int64_t number, std::vector<std::string>& cells,
                 std::string& raw) {
    cells.clear();
    CellList list{cells};
    RecordTo(table, record, number, DateOfRecord(table.dated ? number : 0), list, raw);
}

bool AppendRecordRow(const RecordTable& table, std::string_view record, int64_t number, const CivilDate& date,
                     RowText& out, std::string& raw) {
    const bool quotable = record.find(',') != std::string_view::npos || record.find('"') != std::string_view::npos;
    CsvRow row{out, quotable};
    RecordTo(table, record, number, date, row, raw);
    return quotable;
}

}  // namespace table
