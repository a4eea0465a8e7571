/*
 * Lays out the two tables: which characters of a record form a group, how the group is read, and
 * which columns its cells fill. MakeDaily and MakeProfiles put the leading columns in first and
 * then call Add once per group, so the order of the calls is the order of the columns. RecordTo
 * walks the groups in that same order, and a group's index is also its bit in the mask of raw
 * groups. Each table is built once, at its first use, and shared read-only afterwards.
 */
#include "record_table.h"

#include <cassert>

#include "fields.h"

namespace table {
namespace {

using namespace fields;

std::string Lys(int l) { return "_l" + std::to_string(l); }
std::string Chars(int first, int width) {
    // The last character is included: first 9 and width 4 give "characters 9-12".
    return width == 1 ? "character " + std::to_string(first)
                      : "characters " + std::to_string(first) + "-" + std::to_string(first + width - 1);
}

// Adds a group and its cells, counting cells after the leading ones.
void Add(RecordTable& t, FieldGroup g, std::vector<Column> cells = {}) {
    // Taken before the group's own columns are added, and only right once the leading columns are
    // there. In the daily table month_label finds 2 columns and gets 0, and precipitation finds 3
    // and gets 1. A group without cells gets the index of the next cell and a count of 0.
    g.firstCell = int(t.columns.size()) - LeadingCells(t);
    g.cells = int(cells.size());
    t.groups.push_back(std::move(g));
    for (Column& c : cells) t.columns.push_back(std::move(c));
}

RecordTable MakeDaily() {
    // `true` marks the table as dated, so LeadingCells is 2 and must match the two columns set
    // next.
    RecordTable t{"daily", "daily.csv", kDailyFileName, kDailyRecordSize, true, {}, {}};
    t.columns = {
        {"record", CellKind::kInteger, "",
         "Number of the daily record in DRELMIKS.WN1, counted from 0; record n is the n-th day after 1 January 1963"},
        {"date", CellKind::kDate, "", "The day of the record: 1 January 1963 plus the record number"},
    };
    Add(t, {"day_stamp", 1, 7, GroupKind::kDayStamp});
    Add(t, {"month_label", kMonthLabel, kMonthLabelWidth, GroupKind::kLabel},
        {{"month_label", CellKind::kText, "",
          "Label the plate prints at the first day of a month, as stored (" + Chars(kMonthLabel, kMonthLabelWidth) +
              "), without trailing blanks"}});
    Add(t, {"day_of_month", kDayOfMonth, kDayOfMonthWidth, GroupKind::kDayOfMonth});
    Add(t, {"blank_14", 14, 1, GroupKind::kBlank});
    Add(t, {"weekday", kWeekday, kWeekdayWidth, GroupKind::kWeekday});
    Add(t, {"precipitation", kPrecipitation, kPrecipitationWidth, GroupKind::kAmount, 10},
        {{"precipitation_mm", CellKind::kNumber, "mm",
          "Precipitation in mm, stored in tenths of a millimetre (" + Chars(kPrecipitation, kPrecipitationWidth) + ")"}});
    Add(t, {"precipitation_code", kPrecipitationCode, 1, GroupKind::kCode},
        {{"precipitation_code", CellKind::kText, "",
          "Precipitation code (" + Chars(kPrecipitationCode, 1) + "); 5, 6 and 7 mark the day with a star on the plate"}});
    // Three loops instead of one put the columns of a quantity side by side for all four
    // lysimeters. Groups may stand in another order than their characters, because each is cut out
    // by its own `pos`.
    for (int l = 1; l <= 4; ++l) {
        const int pos = LysimeterPos(l);
        Add(t, {"drain" + Lys(l), pos + kDrainOffset, kDrainWidth, GroupKind::kAmount, 100},
            {{"drain_mm" + Lys(l), CellKind::kNumber, "mm",
              "Drain outflow of lysimeter " + std::to_string(l) + " in mm, stored in hundredths of a millimetre (" +
                  Chars(pos + kDrainOffset, kDrainWidth) + ")"}});
        Add(t, {"blank_" + std::to_string(pos + kDrainWidth), pos + kDrainWidth, 1, GroupKind::kBlank});
    }
    for (int l = 1; l <= 4; ++l) {
        const int pos = LysimeterPos(l) + kLevelOffset;
        // The extra character is the flag, which GroupCells splits off the end of the text. The
        // 125 in the description is plain text, while the subtraction uses kContainerBottomLevel,
        // so the two must change together.
        Add(t, {"level" + Lys(l), pos, kLevelWidth + 1, GroupKind::kLevel},
            {{"free_water_cm" + Lys(l), CellKind::kInteger, "cm",
              "Free water on the container bottom of lysimeter " + std::to_string(l) +
                  " in cm: the level reading in cm (" + Chars(pos, kLevelWidth) +
                  ") minus 125, the container bottom; empty where no level was observed (\"9\" in " +
                  Chars(pos + kLevelWidth, 1) + ")"}});
    }
    for (int l = 1; l <= 4; ++l) {
        const int pos = LysimeterPos(l) + kPointerOffset;
        Add(t, {"profile" + Lys(l), pos, kPointerWidth, GroupKind::kWhole},
            {{"profile_record" + Lys(l), CellKind::kInteger, "",
              "Record in profiles.csv of tube A of the moisture profile of lysimeter " + std::to_string(l) +
                  " sampled that day (" + Chars(pos, kPointerWidth) + "); empty on days without one"}});
    }
    return t;
}

RecordTable MakeProfiles() {
    // Not dated: a record's number does not give its day here, so the sampling date is a cell of
    // the head group instead.
    RecordTable t{"profiles", "profiles.csv", kProfileFileName, kProfileRecordSize, false, {}, {}};
    t.columns = {{"record", CellKind::kInteger, "",
                  "Number of the moisture-profile record in DRELMIKS.WN2, counted from 0; records come in "
                  "blocks of ten per sampling: lysimeters 1 and 4 have tubes A and B, 2 and 3 tubes A, B and C"}};
    // GroupCells hands over three cells for this kind, in the order date, lysimeter, tube; these
    // columns must keep that number and order.
    Add(t, {"head", 1, 16, GroupKind::kProfileHead},
        {{"sampling_date", CellKind::kDate, "", "Day of the sampling (characters 1-8, YYYYMMDD)"},
         {"lysimeter", CellKind::kInteger, "", "Lysimeter, 1 to 4 (character 11)"},
         {"tube", CellKind::kText, "", "Observation tube, A, B or C (character 13)"}});
    for (int k = 0; k < kReadings; ++k) {
        const std::string depth = std::to_string(kReadingDepthCm[k]);
        // Readings of 0 or less reach the table as the numbers they are; only blanks give an empty
        // cell.
        Add(t, {"moisture_" + depth + "cm", ReadingPos(k), kReadingWidth, GroupKind::kWhole},
            {{"moisture_" + depth + "cm", CellKind::kInteger, "per mille",
              "Soil moisture " + depth + " cm below the surface, per mille (" + Chars(ReadingPos(k), kReadingWidth) +
                  "); 0 or less counts as missing"}});
        Add(t, {"blank_" + std::to_string(ReadingPos(k) + kReadingWidth), ReadingPos(k) + kReadingWidth, 1,
                GroupKind::kBlank});
    }
    return t;
}

}  // namespace

// A row tells its raw groups in one 64-bit mask.
const RecordTable& Checked(const RecordTable& t) {
    // RecordTo shifts a 1 by the group's index, and a shift by 64 or more is undefined. The daily
    // table has 23 groups; the profiles have 1 + 2 * kReadings, so at most 31 readings fit. With
    // NDEBUG defined nothing is checked.
    assert(t.groups.size() <= 64 && "a bit for every group of a record");
    return t;
}

const RecordTable& DailyTable() {
    // A local static is initialised once, even when threads call at the same time, and the
    // reference stays good until the program ends.
    static const RecordTable table = MakeDaily();
    return Checked(table);
}

const RecordTable& ProfileTable() {
    static const RecordTable table = MakeProfiles();
    return Checked(table);
}

}  // namespace table
