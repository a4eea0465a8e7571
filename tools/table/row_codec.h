#pragma once
// One record as one table row, and one row back as the same record.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "civil_date.h"
#include "csv.h"
#include "record_table.h"

namespace table {

using namespace calendar;  // the records' dates (records/civil_date.h)

// The cells of record `number` (table.recordSize bytes): record number, date where dated, then
// the groups' cells; `raw` gets the raw_fields text, "" when every group is usually written.
void RecordCells(const RecordTable& table, std::string_view record, int64_t number, std::vector<std::string>& cells,
                 std::string& raw);

// The same cells as a CSV row, written into `out` (which must have room for kRowRoom bytes)
// without its line end, and what the raw_fields cell of the row needs.
inline constexpr std::size_t kRowRoom = 4096;
struct RowWritten {
    uint64_t rawGroups = 0;  // the groups whose text is not their usual writing: bit i for group i
    bool quotable = false;   // the record holds a comma or a quote, which its texts may need quoted
};
// `date` is the record's (DateOfRecord(number)) where the table is dated, which the caller may
// count on from record to record.
RowWritten AppendRecordRow(const RecordTable& table, std::string_view record, int64_t number, const CivilDate& date,
                           RowText& out);
// The raw_fields cell of that row, after its comma; `out` must have room for RawRoom(table).
void AppendRawFields(const RecordTable& table, std::string_view record, const RowWritten& row, RowText& out);
std::size_t RawRoom(const RecordTable& table);

// Where a row cannot be a record: the cell (index into the row's cells) and what it should hold.
struct RowProblem {
    int cell = 0;
    std::string expected;
};

// What RowRecord keeps from row to row, so that a row costs no allocation.
struct RowScratch {
    std::vector<std::string_view> rawTexts;  // by group, from raw_fields: into it, or into unescaped
    std::vector<std::string> unescaped;      // by group, the texts raw_fields writes with escapes
    uint64_t rawGiven = 0;              // the groups that raw_fields gives, bit i for group i
    std::vector<std::string> decoded;
    std::string why;
    bool dated = false;  // date is that of record dateNumber
    int64_t dateNumber = 0;
    CivilDate date{};
};

// The record that row `number` stands for, from its cells (as many as the table's columns) and
// its raw_fields text; false with the problem otherwise.
// The record is written into the table.recordSize bytes at `record`.
bool RowRecord(const RecordTable& table, const std::vector<std::string_view>& cells, std::string_view raw,
               int64_t number, char* record, RowProblem& problem, RowScratch& scratch);

}  // namespace table
