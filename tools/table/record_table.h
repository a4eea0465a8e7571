#pragma once
// The columns of the two tables and the record fields behind them. A record is cut into field
// groups, each a run of characters that gives none, one or a few cells; a group whose text is
// not the usual writing of its cells keeps that text in the row's raw_fields, under its name,
// so that every byte of every record comes back from the table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace table {

enum class CellKind { kInteger, kNumber, kDate, kText };

struct Column {
    std::string name;
    CellKind kind;
    std::string unit;  // "" for none
    std::string description;
};

enum class GroupKind {
    kDayStamp,     // year and day of the year, "1967001": from the record's date, no cell
    kDayOfMonth,   // "01": from the record's date, no cell
    kWeekday,      // "ZO": from the record's date, no cell
    kBlank,        // characters nothing reads: blanks, no cell
    kLabel,        // text, trailing blanks left out of the cell
    kCode,         // one character; a blank is an empty cell
    kAmount,       // a real number of 1/scale of the cell's unit, right-aligned; blanks: empty
    kLevel,        // level reading and its flag: free water in cm, empty when the flag is "9"
    kWhole,        // a right-aligned integer; blanks: empty
    kProfileHead,  // "19670102 L3 A": sampling date, lysimeter and tube
};

struct FieldGroup {
    std::string rawName;
    int pos;    // 1-based first character
    int width;
    GroupKind kind;
    int scale = 1;      // kAmount: units per cell unit
    int firstCell = 0;  // index into the table's cells, after record (and date)
    int cells = 0;
};

struct RecordTable {
    std::string name;        // "daily"
    std::string csvName;     // "daily.csv"
    std::string recordFile;  // "DRELMIKS.WN1"
    int recordSize;
    bool dated;                   // a date column follows the record number
    std::vector<Column> columns;  // all but raw_fields
    std::vector<FieldGroup> groups;
};

inline constexpr std::string_view kRawColumn = "raw_fields";
// The cells of a row start with the record number, and the date where the table is dated.
inline int LeadingCells(const RecordTable& table) { return table.dated ? 2 : 1; }

const RecordTable& DailyTable();
const RecordTable& ProfileTable();

}  // namespace table
