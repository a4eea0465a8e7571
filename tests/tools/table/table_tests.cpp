// drelmiks-table: record files exported as tables and imported back give the same bytes, for
// clean, cut, garbled and hostile data sets; a table the import refuses names its file, line,
// column and what was expected, and leaves no file behind; existing record files are replaced
// only when asked.
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "csv.h"
#include "datapackage.h"
#include "decimal_text.h"
#include "fields.h"
#include "files.h"
#include "record_table.h"
#include "row_codec.h"
#include "sample_data.h"
#include "tool_tests.h"
#include "table_export.h"
#include "table_import.h"
#include "written_check.h"

namespace {

namespace fs = std::filesystem;
using namespace fields;
using testing_support::ReadFile;
using testing_support::SortedNames;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

using tool_tests::kDailyHeader;
using tool_tests::kProfileHeader;
using tool_tests::ProgramRun;
using tool_tests::Sample;

struct DataSet {
    std::string name;
    std::string daily, profiles;
};

// "" when equal; otherwise the sizes and the first byte where they part.
std::string Difference(const std::string& got, const std::string& want) {
    if (got == want) return "";
    const auto at = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    return "got " + std::to_string(got.size()) + " bytes, want " + std::to_string(want.size()) +
           "; first difference at byte " + std::to_string(at.first - got.begin());
}

// The names of the files in `dir`, sorted.
void WriteDataSet(const fs::path& dir, const std::string& daily, const std::string& profiles) {
    fs::create_directories(dir);
    WriteFile(dir / kDailyFileName, daily);
    WriteFile(dir / kProfileFileName, profiles);
}

// Exports the set and imports the tables into a new folder: both record files come back byte
// for byte, the folder holds them alone, and the counts are the whole records.
void ExpectRoundTrip(const DataSet& set) {
    SCOPED_TRACE(set.name);
    ScopedWorkDir dir;
    WriteDataSet("data", set.daily, set.profiles);
    std::string why;
    ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;
    table::ImportResult result;
    ASSERT_TRUE(table::ImportTables("tables", "back", false, result, why)) << why;
    EXPECT_EQ(Difference(ReadFile("back/" + std::string(kDailyFileName)), set.daily), "") << kDailyFileName;
    EXPECT_EQ(Difference(ReadFile("back/" + std::string(kProfileFileName)), set.profiles), "") << kProfileFileName;
    EXPECT_EQ(SortedNames("back"), (std::vector<std::string>{kDailyFileName, kProfileFileName}));
    EXPECT_EQ(result.dailyRecords, int64_t(set.daily.size() / kDailyRecordSize));
    EXPECT_EQ(result.profileRecords, int64_t(set.profiles.size() / kProfileRecordSize));
}

// ---- Round trips ------------------------------------------------------------------------

TEST(TableRoundTrip, TheSampleComesBackByteForByte) {
    ExpectRoundTrip({"sample", Sample().daily, Sample().profiles});
}

// Every seed of the viewer's fuzz target: two big-endian bytes of length, DRELMIKS.WN1, two
// bytes of length, DRELMIKS.WN2, then keys, which play no part here.
TEST(TableRoundTrip, EveryDataSetOfTheViewersFuzzCorpusComesBack) {
    int blobs = 0;
    for (const auto& entry : fs::directory_iterator(DRELMIKS_SOURCE_DIR "/fuzz/corpus/fuzz_run")) {
        const std::string blob = ReadFile(entry.path());
        std::size_t at = 0;
        const auto take = [&](std::size_t n) {
            const std::string part = blob.substr(std::min(at, blob.size()), n);
            at += n;
            return part;
        };
        const auto length = [&] {
            const std::string b = take(2);
            std::size_t n = 0;
            for (unsigned char c : b) n = n * 256 + c;
            return n;
        };
        const std::string daily = take(length());
        const std::string profiles = take(length());
        ExpectRoundTrip({entry.path().filename().string(), daily, profiles});
        ++blobs;
    }
    EXPECT_GE(blobs, 10) << "the corpus folder has fewer seeds than it had when this test was written";
}

std::string Cut(const std::string& bytes, std::size_t keep) { return bytes.substr(0, keep); }

// Every precipitation " 400", or every moisture reading " 300", as the fault tests replace them.
std::string OtherContents(std::string bytes, bool daily) {
    const std::size_t size = daily ? kDailyRecordSize : kProfileRecordSize;
    for (std::size_t r = 0; r + size <= bytes.size(); r += size) {
        if (daily) bytes.replace(r + kPrecipitation - 1, kPrecipitationWidth, " 400");
        for (int k = 0; !daily && k < kReadings; ++k) bytes.replace(r + std::size_t(ReadingPos(k)) - 1, 4, " 300");
    }
    return bytes;
}

// The data sets of the viewer's fault tests: files cut, emptied and rewritten under it.
TEST(TableRoundTrip, TheFaultTestsDataSetsComeBack) {
    const std::string& d = Sample().daily;
    const std::string& p = Sample().profiles;
    const std::vector<DataSet> sets = {
        {"daily cut at 1000 records", Cut(d, 1000 * kDailyRecordSize), p},
        {"daily emptied", "", p},
        {"profiles emptied", d, ""},
        {"profiles cut to 10 records", d, Cut(p, 10 * kProfileRecordSize)},
        {"daily cut at 1500 records", Cut(d, 1500 * kDailyRecordSize), p},
        {"daily cut at 1482 records and 40 bytes", Cut(d, 1482 * kDailyRecordSize + 40), p},
        {"every precipitation 40 mm", OtherContents(d, true), p},
        {"every reading 300", d, OtherContents(p, false)},
    };
    for (const DataSet& set : sets) ExpectRoundTrip(set);
}

// Record r holds byte (r + position) mod 256 at each position: every byte value in every field.
std::string EveryByte(std::size_t recordSize) {
    std::string bytes;
    for (std::size_t r = 0; r < 256; ++r)
        for (std::size_t p = 0; p < recordSize; ++p) bytes += char((r + p) % 256);
    return bytes;
}

// `texts` put one per record into the field at `pos` of consecutive records from `first`.
void PutEach(std::string& bytes, std::size_t recordSize, std::size_t first, int pos,
             const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        bytes.replace((first + i) * recordSize + std::size_t(pos) - 1, texts[i].size(), texts[i]);
}

// Number texts that read as numbers but are not their usual writing, and texts that read as none.
const std::vector<std::string> kOddNumbers = {"0012", "12  ", "1.5 ", " +12", "+12 ", " 1E3", "1E3 ", "  -0",
                                              "-0  ", "-012", " 1.5", "1.50", "  .5", " 1e3", "-.5 ", "1 2 ",
                                              "\t 12", "12\t ", "1,5 ", "  - ", "  + ", "   .", "0x1F", "12E9"};

std::string Daily100() { return Sample().daily.substr(0, 100 * kDailyRecordSize); }
std::string Profiles40() { return Sample().profiles.substr(0, 40 * kProfileRecordSize); }

DataSet OddNumbers() {
    std::string daily = Daily100(), profiles = Profiles40();
    PutEach(daily, kDailyRecordSize, 0, kPrecipitation, kOddNumbers);
    PutEach(daily, kDailyRecordSize, 30, LysimeterPos(2) + kDrainOffset, kOddNumbers);
    PutEach(daily, kDailyRecordSize, 60, LysimeterPos(3) + kLevelOffset, kOddNumbers);  // flag stays
    std::vector<std::string> pointers;
    for (const std::string& t : kOddNumbers) pointers.push_back(" " + t);
    for (const std::string& t : kOddNumbers) pointers.push_back(t + " ");
    PutEach(daily, kDailyRecordSize, 40, LysimeterPos(4) + kPointerOffset, pointers);
    PutEach(profiles, kProfileRecordSize, 0, ReadingPos(3), kOddNumbers);
    PutEach(profiles, kProfileRecordSize, 10, ReadingPos(14), kOddNumbers);
    return {"numbers with leading zeros, blanks after them, signs, exponents", daily, profiles};
}

// Labels and codes that a spreadsheet would read as numbers, truth values or formulas, and
// Windows-1252 letters.
DataSet OddTexts() {
    std::string daily = Daily100();
    PutEach(daily, kDailyRecordSize, 0, kMonthLabel,
            {"0012", "=1+1", "TRUE", "1E3 ", "true", "FALS", "-1  ", "+1  ", "@SUM", ".5  ", "  x ", "0   ",
             "1963", "\xE9t\xE9 ", "\x80\x9F\x8A ", "a\"b,", "\\]  ", "    "});
    PutEach(daily, kDailyRecordSize, 20, kPrecipitationCode,
            {"=", "+", "-", "@", "0", "1", ".", "\xE9", "\"", ",", "\t", "\x81", "\xA0"});
    return {"labels and codes a spreadsheet would change", daily, Profiles40()};
}

// Level flags other than blank and 9, and readings beside a 9.
DataSet OddLevelFlags() {
    std::string daily = Daily100();
    const int flag = LysimeterPos(1) + kLevelFlagOffset;
    PutEach(daily, kDailyRecordSize, 0, flag, {"X", "0", "8", std::string(1, '\0'), "\n", " ", "9"});
    PutEach(daily, kDailyRecordSize, 10, LysimeterPos(2) + kLevelOffset,
            {" 1309", "    9", "01259", "x   9", " 130X", " 130 ", "    8"});
    return {"level flags other than blank and 9", daily, Profiles40()};
}

// Day stamps, days of the month and weekdays that are not those of the record's date, and
// profile heads of every wrong shape.
DataSet OddDatesAndHeads() {
    std::string daily = Daily100(), profiles = Profiles40();
    PutEach(daily, kDailyRecordSize, 0, 1, {"1963002", "       ", "19630O1", "2063001"});
    PutEach(daily, kDailyRecordSize, 10, kDayOfMonth, {"32", " 1", "  ", "1 "});
    PutEach(daily, kDailyRecordSize, 20, kWeekday, {"XX", "  ", "zo", "ZO"});
    PutEach(daily, kDailyRecordSize, 30, 14, {"x", std::string(1, '\0')});
    PutEach(profiles, kProfileRecordSize, 0, 1,
            {"19670230 L3 A   ", "19670102 L5 A   ", "19670102 L3 D   ", "1967010  L3 A   ", "19670102 l3 a   ",
             "19670102L3 A    ", "19670102 L3 A  x", "00000101 L1 A   ", "99991231 L4 C   ", "                "});
    return {"dates and profile heads that are not the usual ones", daily, profiles};
}

TEST(TableRoundTrip, HostileDataSetsComeBack) {
    const std::string& d = Sample().daily;
    const std::string& p = Sample().profiles;
    std::string tailBytes;
    for (int b = 0; b < 80; ++b) tailBytes += char("\x00\"\\,\n\r\x81\x8D\x8F\x90\x9D\xFF]x"[b % 14]);
    const std::vector<DataSet> sets = {
        {"every byte value at every position", EveryByte(kDailyRecordSize), EveryByte(kProfileRecordSize)},
        {"every byte value, partial records after", EveryByte(kDailyRecordSize) + std::string("\x00\xFF", 2),
         EveryByte(kProfileRecordSize) + "\r\n"},
        OddNumbers(),
        OddTexts(),
        OddLevelFlags(),
        OddDatesAndHeads(),
        {"partial record in each file", d + d.substr(0, 40), p + p.substr(0, 13)},
        {"partial records of every kind of byte", d + tailBytes, p + tailBytes + std::string("\xFF\x00\"\\\x01\x7F\x90\x1B\x0A\x0D", 10)},
        {"one byte short of a record in each file", d.substr(0, kDailyRecordSize - 1),
         p.substr(0, kProfileRecordSize - 1)},
        {"empty files", "", ""},
        {"one record of blanks in each", std::string(kDailyRecordSize, ' '), std::string(kProfileRecordSize, ' ')},
    };
    for (const DataSet& set : sets) ExpectRoundTrip(set);
}

// A spreadsheet or editor on Windows may save the tables with CR LF line ends and a byte order
// mark; they are the same tables.
TEST(TableRoundTrip, TablesSavedWithCrLfAndAByteOrderMarkComeBackTheSame) {
    ScopedWorkDir dir;
    std::string daily = Daily100(), profiles = Profiles40();
    daily.replace(3 * kDailyRecordSize + kPrecipitation - 1, 4, "12  ");  // raw_fields too
    WriteDataSet("data", daily, profiles);
    std::string why;
    ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;
    for (const char* name : {"daily.csv", "profiles.csv"}) {
        std::string text = "\xEF\xBB\xBF";
        for (char c : ReadFile(fs::path("tables") / name)) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        WriteFile(fs::path("tables") / name, text);
    }
    table::ImportResult result;
    ASSERT_TRUE(table::ImportTables("tables", "back", false, result, why)) << why;
    EXPECT_EQ(Difference(ReadFile("back/DRELMIKS.WN1"), daily), "");
    EXPECT_EQ(Difference(ReadFile("back/DRELMIKS.WN2"), profiles), "");
}

// ---- What the tables hold -----------------------------------------------------------------

// The rows of an exported CSV file, parsed.
std::vector<std::vector<std::string>> Rows(const fs::path& csv) {
    table::CsvReader reader(ReadFile(csv));
    std::vector<std::vector<std::string>> rows;
    while (reader.next()) rows.emplace_back(reader.cells().begin(), reader.cells().end());
    EXPECT_EQ(reader.problem(), "") << csv;
    return rows;
}

const nlohmann::json* RecordFileOf(const nlohmann::json& package, const std::string& csvName) {
    if (!package.contains("resources")) return nullptr;
    for (const nlohmann::json& r : package["resources"])
        if (r.value("path", "") == csvName && r.contains("recordFile")) return &r["recordFile"];
    return nullptr;
}

std::optional<nlohmann::json> Descriptor(const fs::path& dir) {
    nlohmann::json package = nlohmann::json::parse(ReadFile(dir / "datapackage.json"), nullptr, false);
    EXPECT_FALSE(package.is_discarded());
    if (package.is_discarded()) return std::nullopt;
    return package;
}

TEST(TableContents, TheSamplesTablesHaveNoRawFieldsAndNoTrailingBytes) {
    ScopedWorkDir dir;
    WriteDataSet("data", Sample().daily, Sample().profiles);
    std::string why;
    ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;
    for (const table::RecordTable* t : {&table::DailyTable(), &table::ProfileTable()}) {
        const auto rows = Rows("tables/" + t->csvName);
        ASSERT_FALSE(rows.empty());
        std::vector<std::string> names;
        for (const table::Column& c : t->columns) names.push_back(c.name);
        EXPECT_EQ(rows[0], names) << t->csvName;
        EXPECT_EQ(rows.size() - 1, (t == &table::DailyTable() ? Sample().daily.size() / kDailyRecordSize
                                                             : Sample().profiles.size() / kProfileRecordSize));
    }
    const std::string text = ReadFile("tables/datapackage.json");
    EXPECT_EQ(text.find("raw_fields"), std::string::npos);
    EXPECT_EQ(text.find(table::kTrailingMember), std::string::npos);
    const auto package = Descriptor("tables");
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->contains("synthetic"));
    EXPECT_EQ((*package)["synthetic"].dump(), "true");
}

// The sample is known by every byte of both files, not by their sizes: one byte changed anywhere
// makes a data set of the user's.
TEST(TableContents, TheSampleWithOneByteChangedIsNotSynthetic) {
    struct Change {
        const char* name;
        bool daily;
        std::size_t at;
    };
    for (const Change& c : {Change{"DailyFirstByte", true, 0}, Change{"ProfilesLastByte", false, Sample().profiles.size() - 1}}) {
        std::string daily = Sample().daily, profiles = Sample().profiles;
        std::string& changed = c.daily ? daily : profiles;
        changed[c.at] = changed[c.at] == '1' ? '2' : '1';
        ScopedWorkDir dir;
        WriteDataSet("data", daily, profiles);
        std::string why;
        ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << c.name << ": " << why;
        const auto package = Descriptor("tables");
        ASSERT_TRUE(package) << c.name;
        EXPECT_EQ((*package)["synthetic"].dump(), "false") << c.name;
    }
}

TEST(TableContents, AGarbledSetsTablesKeepTheOddTextsInRawFieldsAndThePartialRecordsInTheDescriptor) {
    std::string daily = Daily100(), profiles = Profiles40();
    daily.replace(5 * kDailyRecordSize + kPrecipitation - 1, 4, "12  ");
    daily.replace(7 * kDailyRecordSize + kMonthLabel - 1, 4, "=1+1");
    profiles.replace(3 * kProfileRecordSize + ReadingPos(1) - 1, 4, "\x01" "12 ");
    daily += std::string("\x00\"ab\\", 5);
    profiles += "\xE9z";

    ScopedWorkDir dir;
    WriteDataSet("data", daily, profiles);
    std::string why;
    ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;
    const auto dailyRows = Rows("tables/daily.csv");
    const auto profileRows = Rows("tables/profiles.csv");
    ASSERT_EQ(dailyRows.size(), 101u);
    ASSERT_EQ(profileRows.size(), 41u);
    EXPECT_EQ(dailyRows[0].back(), "raw_fields");
    EXPECT_EQ(profileRows[0].back(), "raw_fields");
    // Row 1 + n is record n; its precipitation reads as no number, the label is kept aside.
    EXPECT_EQ(dailyRows[1 + 5][3], "");
    EXPECT_EQ(dailyRows[1 + 5].back(), "precipitation=[12  ]");
    EXPECT_EQ(dailyRows[1 + 7][2], "");
    EXPECT_EQ(dailyRows[1 + 7].back(), "month_label=[=1+1]");
    EXPECT_EQ(profileRows[1 + 3].back(), "moisture_20cm=[\\x0112 ]");
    for (std::size_t r = 1; r < dailyRows.size(); ++r)
        if (r != 1 + 5 && r != 1 + 7) {
            EXPECT_EQ(dailyRows[r].back(), "") << "daily row " << r;
        }

    const auto package = Descriptor("tables");
    ASSERT_TRUE(package);
    const nlohmann::json* dailyFile = RecordFileOf(*package, "daily.csv");
    const nlohmann::json* profileFile = RecordFileOf(*package, "profiles.csv");
    ASSERT_TRUE(dailyFile && dailyFile->contains(table::kTrailingMember));
    ASSERT_TRUE(profileFile && profileFile->contains(table::kTrailingMember));
    EXPECT_EQ((*dailyFile)[table::kTrailingMember], "\\x00\\\"ab\\\\");
    EXPECT_EQ((*profileFile)[table::kTrailingMember], "\xC3\xA9z");
    EXPECT_EQ((*package)["synthetic"].dump(), "false");
}

// What single odd fields of a clean record become: the cell holds what the text reads as (or
// nothing) and raw_fields keeps the text.
struct FieldCase {
    int pos;
    std::string text;
    std::string column;
    std::string cell;
    std::string raw;
};

TEST(TableContents, AFieldThatIsNotItsUsualWritingKeepsItsTextInRawFields) {
    const table::RecordTable& t = table::DailyTable();
    const std::string clean(Sample().daily.substr(0, kDailyRecordSize));
    const int level1 = LysimeterPos(1) + kLevelOffset;
    const std::vector<FieldCase> cases = {
        {kPrecipitation, "  12", "precipitation_mm", "1.2", ""},
        {kPrecipitation, "0012", "precipitation_mm", "1.2", "precipitation=[0012]"},
        {kPrecipitation, "12  ", "precipitation_mm", "", "precipitation=[12  ]"},
        {kPrecipitation, "    ", "precipitation_mm", "", ""},
        {LysimeterPos(1), " 1.5", "drain_mm_l1", "0.015", "drain_l1=[ 1.5]"},
        {kMonthLabel, "MRT ", "month_label", "MRT", ""},
        {kMonthLabel, "1963", "month_label", "1963", ""},
        {kMonthLabel, "0012", "month_label", "", "month_label=[0012]"},
        {kMonthLabel, "TRUE", "month_label", "", "month_label=[TRUE]"},
        {kMonthLabel, "\xE9t\xE9 ", "month_label", "\xC3\xA9t\xC3\xA9", ""},
        {kMonthLabel, "a\tb ", "month_label", "", "month_label=[a\\x09b ]"},
        // LibreOffice Calc drops leading blanks before it reads a number: " 12" comes back as 12.
        {kMonthLabel, " 12 ", "month_label", "", "month_label=[ 12 ]"},
        {kMonthLabel, "  12", "month_label", "", "month_label=[  12]"},
        {kMonthLabel, " 1E3", "month_label", "", "month_label=[ 1E3]"},
        {kMonthLabel, " -1 ", "month_label", "", "month_label=[ -1 ]"},
        {kMonthLabel, " .5 ", "month_label", "", "month_label=[ .5 ]"},
        {kMonthLabel, " x  ", "month_label", " x", ""},
        {kPrecipitationCode, "=", "precipitation_code", "", "precipitation_code=[=]"},
        {level1, " 130 ", "free_water_cm_l1", "5", ""},
        {level1, "    9", "free_water_cm_l1", "", ""},
        {level1, " 130X", "free_water_cm_l1", "5", "level_l1=[ 130X]"},
        {level1, " 1309", "free_water_cm_l1", "", "level_l1=[ 1309]"},
        {LysimeterPos(1) + kPointerOffset, "00012", "profile_record_l1", "12", "profile_l1=[00012]"},
    };
    for (const FieldCase& c : cases) {
        std::string record = clean;
        record.replace(std::size_t(c.pos - 1), c.text.size(), c.text);
        std::vector<std::string> cells;
        std::string raw;
        table::RecordCells(t, record, 0, cells, raw);
        const auto column = std::find_if(t.columns.begin(), t.columns.end(),
                                         [&](const table::Column& col) { return col.name == c.column; });
        ASSERT_NE(column, t.columns.end()) << c.column;
        ASSERT_EQ(cells.size(), t.columns.size());
        EXPECT_EQ(cells[std::size_t(column - t.columns.begin())], c.cell) << "\"" << c.text << "\"";
        EXPECT_EQ(raw, c.raw) << "\"" << c.text << "\"";
    }
}

// LibreOffice Calc reads a number cell and writes it back its own way: 1e-05 as 0.00001, 1e+16
// as 1E+016. A number cell is written in the form Calc writes, so that a table opened and saved
// there comes back byte for byte; the import reads every such form as the field's value.
TEST(TableContents, ANumberCellIsWrittenAsLibreOfficeCalcSavesItBack) {
    struct NumberCase {
        int pos;
        std::string text;  // the field's bytes
        std::string cell;  // its cell, as Calc 7.4 saves it
    };
    const int drain = LysimeterPos(1) + kDrainOffset;
    const std::vector<NumberCase> cases = {
        {drain, "1e-3", "0.00001"},
        {drain, "1e-9", "0.00000000001"},
        {kPrecipitation, "1e-9", "0.0000000001"},
        {kPrecipitation, ".001", "0.0001"},
        {kPrecipitation, "-.01", "-0.001"},
        {drain, "1.14", "0.0114"},
        {drain, "-1.5", "-0.015"},
        {drain, "1E+2", "1"},
        {kPrecipitation, ".1e9", "10000000"},
        {kPrecipitation, "-9e9", "-900000000"},
        {kPrecipitation, "1e15", "100000000000000"},
        {kPrecipitation, "1e16", "1000000000000000"},
        {kPrecipitation, "9e16", "9000000000000000"},  // below 2^53: all its digits
        {kPrecipitation, "1e17", "1E+016"},
        {drain, "9e99", "9E+097"},
        {kPrecipitation, "9E99", "9E+098"},
    };
    const table::RecordTable& t = table::DailyTable();
    std::string daily = Daily100();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const NumberCase& c = cases[i];
        std::string record = daily.substr(i * kDailyRecordSize, kDailyRecordSize);
        record.replace(std::size_t(c.pos - 1), c.text.size(), c.text);
        daily.replace(i * kDailyRecordSize, kDailyRecordSize, record);
        std::vector<std::string> cells;
        std::string raw;
        table::RecordCells(t, record, int64_t(i), cells, raw);
        const std::string name = c.pos == kPrecipitation ? "precipitation_mm" : "drain_mm_l1";
        const auto column = std::find_if(t.columns.begin(), t.columns.end(),
                                         [&](const table::Column& col) { return col.name == name; });
        ASSERT_NE(column, t.columns.end()) << name;
        EXPECT_EQ(cells[std::size_t(column - t.columns.begin())], c.cell) << "\"" << c.text << "\"";
    }
    // Every form comes back as the field it was written from.
    ExpectRoundTrip({"exponent-written amounts", daily, Profiles40()});
}

// Calc's forms at their edges, as it saved each value (a whole number a double holds exactly in
// all its digits up to 2^53; plain decimals from 1e-14 below 1e15, with at most 20 decimals).
TEST(TableContents, NumbersAreWrittenInCalcsFormAtEveryRange) {
    const std::vector<std::pair<double, std::string>> cases = {
        {0.1, "0.1"},
        {0.30000000000000004, "0.3"},
        {-1e-14, "-0.00000000000001"},
        {1.23456789012345e-10, "0.00000000012345678901"},
        {1e-15, "1E-015"},
        {-1.5e-20, "-1.5E-020"},
        {1e-100, "1E-100"},
        {12345678901234.5, "12345678901234.5"},
        {999999999999999.9, "1000000000000000"},
        {1234567890123456, "1234567890123456"},
        {1000000000000000.5, "1E+015"},
        {9007199254740992, "9.00719925474099E+015"},
        {-1.5e16, "-1.5E+016"},
        {1e300, "1E+300"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(table::SpreadsheetNumber(value), text) << value;
}

// A spreadsheet keeps 15 significant digits of a number: LibreOffice Calc writes a cell
// 0.0007000000000000001 back as 0.0007. The cell beside a raw_fields entry holds the value its
// text reads as, and must still be taken as that value when it comes back so.
TEST(TableContents, NumberCellsWrittenBackWith15SignificantDigitsAreStillTheirValues) {
    std::string daily = Daily100();
    PutEach(daily, kDailyRecordSize, 1, LysimeterPos(1) + kDrainOffset, {"0.07", ".007", "1.14", " .33"});
    PutEach(daily, kDailyRecordSize, 5, kPrecipitation, {" .03", "1.11", "0.07"});
    ScopedWorkDir dir;
    WriteDataSet("data", daily, Profiles40());
    std::string why;
    ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;

    // Every number cell as a spreadsheet writes it back: rounded to 15 significant digits.
    const table::RecordTable& t = table::DailyTable();
    table::RowText text;
    int rounded = 0;  // number cells of rows with raw_fields entries
    const auto rows = Rows("tables/daily.csv");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string>& row = rows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            std::string cell = row[c];
            if (r > 0 && c < t.columns.size() && t.columns[c].kind == table::CellKind::kNumber && !cell.empty()) {
                char shown[40];
                std::snprintf(shown, sizeof shown, "%.15g", std::strtod(cell.c_str(), nullptr));
                cell = shown;
                if (row.back().find("=[") != std::string::npos) ++rounded;
            }
            text.reserve(2 * cell.size() + 3);
            text.cell(cell, c == 0);
        }
        text.reserve(1);
        text.put('\n');
    }
    EXPECT_GE(rounded, 7) << "the odd fields' cells are no numbers";
    WriteFile("tables/daily.csv", std::string(text.text()));
    table::ImportResult result;
    ASSERT_TRUE(table::ImportTables("tables", "back", false, result, why)) << why;
    EXPECT_EQ(Difference(ReadFile("back/DRELMIKS.WN1"), daily), "");
}

// Rows taken from or added to a table are no fault, but the import tells the counts the export
// wrote, so that a table cut short on its way is noticed.
TEST(TableImport, TellsTheRecordCountsTheExportWroteBesideTheRowsItRead) {
    ScopedWorkDir dir;
    WriteDataSet("data", Sample().daily, Sample().profiles);
    std::string why;
    ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;
    std::string daily = ReadFile("tables/daily.csv");
    daily.erase(daily.rfind('\n', daily.size() - 2) + 1);  // the last row
    WriteFile("tables/daily.csv", daily);
    table::ImportResult result;
    ASSERT_TRUE(table::ImportTables("tables", "back", false, result, why)) << why;
    const int64_t days = int64_t(Sample().daily.size() / kDailyRecordSize);
    EXPECT_EQ(result.dailyRecords, days - 1);
    EXPECT_EQ(result.dailyDescribed, days);
    EXPECT_EQ(result.profileRecords, result.profileDescribed);
    EXPECT_EQ(ReadFile("back/DRELMIKS.WN1"), Sample().daily.substr(0, std::size_t(days - 1) * kDailyRecordSize));
}

// ---- Tables the import refuses ------------------------------------------------------------

const std::string kDaily0 = "0,1963-01-01,JAN,1.2,,3.17,0,0.15,52.5,-12,,85,0,0,,,";
const std::string kDaily1 = "1,1963-01-02,,0,5,0,0,0,0,,,,,,1,,";
const std::string kProfile0 = "0,1963-01-02,1,A,312,298,,300,301,302,303,304,305,306,307,308,309,310,311";
const std::string kProfile1 = "1,,,,,,,,,,,,,,,,,,";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The hand-written tables, with `file` given other contents.
void WriteTables(const fs::path& dir, const std::string& file = "", const std::string& contents = "") {
    fs::create_directories(dir);
    WriteFile(dir / "daily.csv", file == "daily.csv" ? contents : Lines({kDailyHeader, kDaily0, kDaily1}));
    WriteFile(dir / "profiles.csv", file == "profiles.csv" ? contents : Lines({kProfileHeader, kProfile0, kProfile1}));
    if (file == "datapackage.json") WriteFile(dir / "datapackage.json", contents);
}

std::string Field(const std::string& record, int pos, int width) {
    return record.substr(std::size_t(pos - 1), std::size_t(width));
}

TEST(TableImport, TheHandWrittenTablesImportAsTheRecordsTheySpell) {
    ScopedWorkDir dir;
    WriteTables("tables");
    table::ImportResult result;
    std::string why;
    ASSERT_TRUE(table::ImportTables("tables", "data", false, result, why)) << why;
    const std::string daily = ReadFile("data/DRELMIKS.WN1");
    const std::string profiles = ReadFile("data/DRELMIKS.WN2");
    ASSERT_EQ(daily.size(), 2u * kDailyRecordSize);
    ASSERT_EQ(profiles.size(), 2u * kProfileRecordSize);
    EXPECT_EQ(Field(daily, 1, 16), "1963001JAN 01 DI");
    EXPECT_EQ(Field(daily, kPrecipitation, 5), "  12 ");
    EXPECT_EQ(Field(daily, LysimeterPos(1), 20), " 317    0   15 5250 ");
    EXPECT_EQ(Field(daily, LysimeterPos(1) + kLevelOffset, 20), " 113     9 210  125 ");
    EXPECT_EQ(Field(daily, LysimeterPos(1) + kPointerOffset, 20), "    0               ");
    EXPECT_EQ(Field(daily, kDailyRecordSize + kPrecipitation, 5), "   05");
    EXPECT_EQ(Field(daily, kDailyRecordSize + LysimeterPos(2) + kPointerOffset, 5), "    1");
    EXPECT_EQ(Field(profiles, 1, 26), "19630102 L1 A    312  298 ");
    EXPECT_EQ(profiles.substr(kProfileRecordSize), std::string(kProfileRecordSize, ' '));
}

struct Refusal {
    const char* name;
    std::string file;      // the table given other contents
    std::string contents;  // hand-written
    // The message: "<at>, line <line>, column <column> (<columnName>): ... <expected> ..."; no
    // line or column where they are 0, no name where it is "".
    std::string at;
    int line;
    int column;
    std::string columnName;
    std::string expected;
};

std::string Daily(const std::string& row0, const std::string& row1 = kDaily1) {
    return Lines({kDailyHeader, row0, row1});
}
std::string RawDaily(const std::string& raw0, const std::string& row0 = kDaily0) {
    return Lines({kDailyHeader + ",raw_fields", row0 + "," + raw0, kDaily1 + ","});
}

const std::vector<Refusal>& Refusals() {
    static const std::vector<Refusal> cases = {
        // Values that do not fit their field.
        {"PrecipitationOf1000mm", "daily.csv", Daily("0,1963-01-01,JAN,1000.0,,3.17,0,0.15,52.5,-12,,85,0,0,,,"),
         "daily.csv", 2, 4, "precipitation_mm", "a number of mm with at most one decimal, from -99.9 to 999.9"},
        {"PrecipitationInHundredths", "daily.csv", Daily("0,1963-01-01,JAN,1.25,,3.17,0,0.15,52.5,-12,,85,0,0,,,"),
         "daily.csv", 2, 4, "precipitation_mm", "a number of mm with at most one decimal"},
        {"DrainOf100mm", "daily.csv", Daily("0,1963-01-01,JAN,1.2,,3.17,100,0.15,52.5,-12,,85,0,0,,,"), "daily.csv", 2,
         7, "drain_mm_l2", "a number of mm with at most two decimals, from -9.99 to 99.99, or an empty cell"},
        {"FreeWaterAboveTheGauge", "daily.csv", Daily("0,1963-01-01,JAN,1.2,,3.17,0,0.15,52.5,9875,,85,0,0,,,"),
         "daily.csv", 2, 10, "free_water_cm_l1", "a whole number of cm from -1124 to 9874"},
        {"PointerOf100000", "daily.csv", Daily(kDaily0, "1,1963-01-02,,0,5,0,0,0,0,,,,,,100000,,"), "daily.csv", 3,
         15, "profile_record_l2", "a whole number from -9999 to 99999, or an empty cell"},
        {"ReadingOf10000", "profiles.csv",
         Lines({kProfileHeader, "0,1963-01-02,1,A,312,10000,,300,301,302,303,304,305,306,307,308,309,310,311",
                kProfile1}),
         "profiles.csv", 2, 6, "moisture_20cm", "a whole number from -999 to 9999, or an empty cell"},
        // Columns missing or extra.
        {"ColumnMissingFromTheHeader", "daily.csv",
         Lines({"record,date,month_label,precipitation_mm,precipitation_code,drain_mm_l1,drain_mm_l2,drain_mm_l3,"
                "free_water_cm_l1,free_water_cm_l2,free_water_cm_l3,free_water_cm_l4,"
                "profile_record_l1,profile_record_l2,profile_record_l3,profile_record_l4",
                kDaily0, kDaily1}),
         "daily.csv", 1, 9, "", "expected the column drain_mm_l4; found \"free_water_cm_l1\""},
        {"ColumnExtraInTheHeader", "daily.csv", Lines({kDailyHeader + ",notes", kDaily0 + ",", kDaily1 + ","}),
         "daily.csv", 1, 18, "", "expected no further column; found \"notes\""},
        {"CellMissingFromARow", "daily.csv", Daily("0,1963-01-01,JAN,1.2,,3.17,0,0.15,52.5,-12,,85,0,0,,"), "daily.csv",
         2, 0, "", "16 cells; expected 17 cells, one for each column of the header"},
        {"EmptyLineBetweenRows", "daily.csv", Lines({kDailyHeader, kDaily0, "", kDaily1}), "daily.csv", 3, 0, "",
         "an empty line; expected 17 cells, one for each column of the header"},
        {"CellExtraInARow", "profiles.csv", Lines({kProfileHeader, kProfile0 + ",", kProfile1}), "profiles.csv", 2, 0,
         "", "20 cells; expected 19 cells, one for each column of the header"},
        // Cells that are no value of their column.
        {"TextInANumberColumn", "daily.csv", Daily("0,1963-01-01,JAN,much,,3.17,0,0.15,52.5,-12,,85,0,0,,,"),
         "daily.csv", 2, 4, "precipitation_mm", "a number of mm"},
        {"FractionInAWholeNumberColumn", "daily.csv",
         Daily("0,1963-01-01,JAN,1.2,,3.17,0,0.15,52.5,-12.5,,85,0,0,,,"), "daily.csv", 2, 10, "free_water_cm_l1",
         "a whole number of cm"},
        {"LabelTooLong", "daily.csv", Daily("0,1963-01-01,JANUARY,1.2,,3.17,0,0.15,52.5,-12,,85,0,0,,,"), "daily.csv",
         2, 3, "month_label", "a text of at most 4 Windows-1252 characters"},
        {"ControlCharacterInALabel", "daily.csv",
         Daily("0,1963-01-01,\"J\tN\",1.2,,3.17,0,0.15,52.5,-12,,85,0,0,,,"), "daily.csv", 2, 3, "month_label",
         "a text of at most 4 Windows-1252 characters"},
        {"TwoCharactersAsACode", "daily.csv", Daily(kDaily0, "1,1963-01-02,,0,56,0,0,0,0,,,,,,1,,"), "daily.csv", 3, 5,
         "precipitation_code", "one Windows-1252 character, or an empty cell for a blank"},
        {"SamplingDateThatDoesNotExist", "profiles.csv",
         Lines({kProfileHeader, "0,1963-02-30,1,A,312,298,,300,301,302,303,304,305,306,307,308,309,310,311",
                kProfile1}),
         "profiles.csv", 2, 2, "sampling_date", "a date such as 1967-01-02"},
        {"LysimeterFive", "profiles.csv",
         Lines({kProfileHeader, "0,1963-01-02,5,A,312,298,,300,301,302,303,304,305,306,307,308,309,310,311",
                kProfile1}),
         "profiles.csv", 2, 3, "lysimeter", "a lysimeter from 1 to 4"},
        {"TubeD", "profiles.csv",
         Lines({kProfileHeader, "0,1963-01-02,1,D,312,298,,300,301,302,303,304,305,306,307,308,309,310,311",
                kProfile1}),
         "profiles.csv", 2, 4, "tube", "a tube A, B or C"},
        {"HeadWithoutItsLysimeter", "profiles.csv",
         Lines({kProfileHeader, "0,1963-01-02,,A,312,298,,300,301,302,303,304,305,306,307,308,309,310,311",
                kProfile1}),
         "profiles.csv", 2, 3, "lysimeter", "sampling_date, lysimeter and tube are given together, or all left empty"},
        // Rows that are not the records in order.
        {"RecordNumberOutOfSequence", "daily.csv", Daily(kDaily0, "2,1963-01-02,,0,5,0,0,0,0,,,,,,1,,"), "daily.csv",
         3, 1, "record", "record number 1: the rows follow the records one by one, from 0"},
        {"RecordNumbersFromOne", "profiles.csv", Lines({kProfileHeader, "1,,,,,,,,,,,,,,,,,,"}), "profiles.csv", 2, 1,
         "record", "record number 0"},
        {"DateThatIsNotTheRecords", "daily.csv", Daily(kDaily0, "1,1963-01-03,,0,5,0,0,0,0,,,,,,1,,"), "daily.csv", 3,
         2, "date", "1963-01-02, the date of record 1"},
        {"DateInAnotherForm", "daily.csv", Daily(kDaily0, "1,02/01/1963,,0,5,0,0,0,0,,,,,,1,,"), "daily.csv", 3, 2,
         "date", "1963-01-02, the date of record 1"},
        // Text that is no well-formed CSV.
        {"UnclosedQuote", "daily.csv", Daily(kDaily0, "1,1963-01-02,\"JAN,0,5,0,0,0,0,,,,,,1,,"), "daily.csv", 3, 3,
         "month_label", "a quoted cell that begins on line 3 is not closed before the end of the file"},
        {"TextAfterAClosingQuote", "daily.csv", Daily(kDaily0, "1,1963-01-02,\"JAN\"x,0,5,0,0,0,0,,,,,,1,,"),
         "daily.csv", 3, 3, "month_label", "a closing quote must end its cell; found text after it"},
        {"QuoteInsideAnUnquotedCell", "daily.csv", Daily(kDaily0, "1,1963-01-02,JA\"N,0,5,0,0,0,0,,,,,,1,,"),
         "daily.csv", 3, 3, "month_label", "a quote inside a cell that does not begin with one"},
        {"BareCarriageReturn", "daily.csv", Daily(kDaily0, "1,1963-01-02,JAN\rX,0,5,0,0,0,0,,,,,,1,,"), "daily.csv",
         3, 3, "month_label", "a carriage return that does not end a line"},
        {"InvalidUtf8", "daily.csv", Daily(kDaily0, "1,1963-01-02,J\xE9N,0,5,0,0,0,0,,,,,,1,,"), "daily.csv", 3, 3,
         "month_label", "the text is not UTF-8"},
        {"EmptyFile", "profiles.csv", "", "profiles.csv", 1, 0, "",
         "expected the header row record,...; the file is empty"},
        // raw_fields entries that are malformed or disagree with their cells.
        {"RawEntryUnclosed", "daily.csv", RawDaily("precipitation=[0012"), "daily.csv", 2, 18, "raw_fields",
         "precipitation: the text has no closing ]"},
        {"RawEntryOfNoField", "daily.csv", RawDaily("rain=[0012]"), "daily.csv", 2, 18, "raw_fields",
         "with the field names of daily.csv, where \"rain\" is none"},
        {"RawEntryOfAnotherWidth", "daily.csv", RawDaily("precipitation=[12]"), "daily.csv", 2, 18, "raw_fields",
         "precipitation: 4 characters between [ and ]"},
        {"RawEntryGivenTwice", "daily.csv", RawDaily("precipitation=[0012] precipitation=[0012]"), "daily.csv", 2, 18,
         "raw_fields", "precipitation: given once only"},
        {"RawEntryWithABadEscape", "daily.csv", RawDaily("precipitation=[\\q012]"), "daily.csv", 2, 18, "raw_fields",
         "precipitation: a backslash must begin"},
        {"RawEntriesTwoBlanksApart", "daily.csv", RawDaily("precipitation=[0012]  drain_l1=[0317]"), "daily.csv", 2, 18,
         "raw_fields", "with the field names of daily.csv, where \" drain_l1\" is none"},
        {"RawEntryThatDisagreesWithItsCell", "daily.csv",
         RawDaily("precipitation=[0012]", "0,1963-01-01,JAN,1.3,,3.17,0,0.15,52.5,-12,,85,0,0,,,"), "daily.csv", 2, 4,
         "precipitation_mm", "\"1.2\", as the raw text precipitation=[...] in raw_fields reads"},
        {"RawEntryThatReadsAsNoValueBesideAValue", "daily.csv", RawDaily("precipitation=[12  ]"), "daily.csv", 2, 4,
         "precipitation_mm", "an empty cell, as the raw text precipitation=[...] in raw_fields reads"},
        // A descriptor that is no JSON, or whose trailing bytes are not an escaped text.
        {"DescriptorThatIsNoJson", "datapackage.json", "{\"resources\": [\n", "datapackage.json", 2, 0, "",
         "a value is missing"},
        {"TrailingBytesThatAreNoText", "datapackage.json",
         "{\"resources\": [{\"path\": \"daily.csv\", \"recordFile\": {\"trailingBytes\": 5}}]}", "datapackage.json", 0,
         0, "", "daily.csv trailingBytes: expected an escaped text of fewer than 81 bytes"},
        {"TrailingBytesOfAWholeRecord", "datapackage.json",
         "{\"resources\": [{\"path\": \"profiles.csv\", \"recordFile\": {\"trailingBytes\": \"" +
             std::string(kProfileRecordSize, 'x') + "\"}}]}",
         "datapackage.json", 0, 0, "", "profiles.csv trailingBytes: expected an escaped text of fewer than 91 bytes"},
        {"TrailingBytesWithABadEscape", "datapackage.json",
         "{\"resources\": [{\"path\": \"daily.csv\", \"recordFile\": {\"trailingBytes\": \"\\\\x4\"}}]}",
         "datapackage.json", 0, 0, "", "daily.csv trailingBytes: expected an escaped text"},
    };
    return cases;
}

// What the message of a refusal begins with: the file, its line and its column.
std::string Place(const Refusal& c) {
    std::string place = c.at;
    if (c.line > 0) place += ", line " + std::to_string(c.line);
    if (c.column > 0) place += ", column " + std::to_string(c.column);
    if (!c.columnName.empty()) place += " (" + c.columnName + ")";
    return place + (c.line > 0 ? ": " : ", ");
}

void ExpectRefusalMessage(const Refusal& c, const std::string& why) {
    EXPECT_EQ(why.rfind(Place(c), 0), 0u) << "want it to begin with: " << Place(c) << "\ngot: " << why;
    EXPECT_NE(why.find(c.expected, Place(c).size()), std::string::npos) << "want: " << c.expected << "\ngot: " << why;
}

// drelmiks-table of the build, run as a process in the working directory.
ProgramRun RunTable(const std::vector<std::string>& args) {
    std::string command = "timeout 60 " DRELMIKS_BUILD_DIR "/drelmiks-table";
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " >run-out.txt 2>run-err.txt </dev/null";
    const int raw = std::system(command.c_str());
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("run-out.txt"), ReadFile("run-err.txt")};
    fs::remove("run-out.txt");
    fs::remove("run-err.txt");
    return run;
}

// The check beside the import reads the staged files as they grow; it says what the check of
// the files in place says, for a set of many write blocks with findings all through it and a
// partial record at its end, and for one too short for a plate.
TEST(TableImport, TheCheckBesideTheImportSaysWhatTheCheckOfTheFilesInPlaceSays) {
    std::string many;
    while (many.size() < (5u << 20)) many += Sample().daily;
    for (std::size_t at = 12; at < many.size(); at += 977 * kDailyRecordSize) many[at] = 'x';  // day of month
    many += "partial";
    const std::string few = Sample().daily.substr(0, 40 * kDailyRecordSize) + "xx";
    for (const std::string* daily : {static_cast<const std::string*>(&many), &few}) {
        ScopedWorkDir dir;
        WriteDataSet("data", *daily, Sample().profiles);
        std::string why;
        ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;
        table::ImportResult result;
        table::WrittenCheck beside;
        ASSERT_TRUE(table::ImportTables("tables", "back", false, result, why, &beside)) << why;
        const std::vector<std::string> lines = beside.lines("back");
        table::WrittenCheck inPlace;  // never begun: it checks the files where they are
        EXPECT_EQ(lines, inPlace.lines("back"));
        EXPECT_GE(lines.size(), 2u);
    }
}

TEST(TableImport, EveryRefusedTableNamesItsPlaceAndWritesNothing) {
    for (const Refusal& c : Refusals()) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        WriteTables("tables", c.file, c.contents);
        table::ImportResult result;
        std::string why;

        // Into a new folder: the folder is not left behind.
        EXPECT_FALSE(table::ImportTables("tables", "new", false, result, why));
        ExpectRefusalMessage(c, why);
        EXPECT_FALSE(fs::exists("new"));

        // Over existing files, with replacing allowed: they stay as they were, and alone.
        WriteDataSet("old", "old daily", "old profiles");
        std::string again;
        EXPECT_FALSE(table::ImportTables("tables", "old", true, result, again));
        EXPECT_EQ(again, why);
        EXPECT_EQ(ReadFile("old/DRELMIKS.WN1"), "old daily");
        EXPECT_EQ(ReadFile("old/DRELMIKS.WN2"), "old profiles");
        EXPECT_EQ(SortedNames("old"), (std::vector<std::string>{kDailyFileName, kProfileFileName}));

        // The program: status 2, the same message on standard error.
        const ProgramRun run = RunTable({"import", "tables", "--out", "new"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "drelmiks-table: " + why + "; nothing was written\n");
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(fs::exists("new"));
    }
}

// The import makes the folders it writes into, however deep; a refused import takes away every
// folder it made, not only the last.
TEST(TableImport, ARefusedImportLeavesNoneOfTheFoldersItMade) {
    ScopedWorkDir dir;
    WriteTables("tables", "daily.csv", "x\n");
    fs::create_directory("there");
    table::ImportResult result;
    std::string why;
    EXPECT_FALSE(table::ImportTables("tables", "there/new/deeper", false, result, why));
    EXPECT_EQ(why, "daily.csv, line 1, column 1: expected the column record; found \"x\"");
    EXPECT_EQ(SortedNames("there"), std::vector<std::string>{});
}

// ---- Existing record files ---------------------------------------------------------------

TEST(TableImport, ExistingRecordFilesAreReplacedOnlyWithForce) {
    ScopedWorkDir dir;
    WriteDataSet("data", Sample().daily, Sample().profiles);
    ASSERT_EQ(RunTable({"export", "--data", "data", "--out", "tables"}).status, 0);
    const std::string oldDaily = Sample().daily.substr(0, 10 * kDailyRecordSize);
    const std::string oldProfiles = Sample().profiles.substr(0, 10 * kProfileRecordSize);
    const std::vector<std::string> both = {kDailyFileName, kProfileFileName};

    // Both files there, or only one of them: refused, and the folder as it was.
    for (const bool profilesToo : {true, false}) {
        SCOPED_TRACE(profilesToo ? "both files there" : "only DRELMIKS.WN1 there");
        fs::remove_all("out");
        fs::create_directory("out");
        WriteFile("out/DRELMIKS.WN1", oldDaily);
        if (profilesToo) WriteFile("out/DRELMIKS.WN2", oldProfiles);
        const ProgramRun run = RunTable({"import", "tables", "--out", "out"});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "drelmiks-table: out/DRELMIKS.WN1: exists; give --force to replace it; nothing was written\n");
        EXPECT_EQ(ReadFile("out/DRELMIKS.WN1"), oldDaily);
        if (profilesToo) {
            EXPECT_EQ(ReadFile("out/DRELMIKS.WN2"), oldProfiles);
        }
        EXPECT_EQ(SortedNames("out"), profilesToo ? both : std::vector<std::string>{kDailyFileName});
    }

    // Only DRELMIKS.WN2 there: refused for it.
    fs::remove_all("out");
    WriteDataSet("out", oldDaily, oldProfiles);
    fs::remove("out/DRELMIKS.WN1");
    ProgramRun run = RunTable({"import", "tables", "--out", "out"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "drelmiks-table: out/DRELMIKS.WN2: exists; give --force to replace it; nothing was written\n");
    EXPECT_EQ(SortedNames("out"), std::vector<std::string>{kProfileFileName});

    // With --force both are replaced, and nothing else is left in the folder.
    WriteFile("out/DRELMIKS.WN1", oldDaily);
    run = RunTable({"import", "tables", "--out", "out", "--force"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("wrote out/DRELMIKS.WN1 (3287 records) and out/DRELMIKS.WN2 (", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("\ncheck: no findings\n"), std::string::npos) << run.out;
    EXPECT_EQ(Difference(ReadFile("out/DRELMIKS.WN1"), Sample().daily), "");
    EXPECT_EQ(Difference(ReadFile("out/DRELMIKS.WN2"), Sample().profiles), "");
    EXPECT_EQ(SortedNames("out"), both);

    // A refused table with --force leaves the replaced files and no temporary file either.
    WriteTables("bad", "daily.csv", Daily("0,1963-01-01,JAN,1000.0,,3.17,0,0.15,52.5,-12,,85,0,0,,,"));
    run = RunTable({"import", "bad", "--out", "out", "--force"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(Difference(ReadFile("out/DRELMIKS.WN1"), Sample().daily), "");
    EXPECT_EQ(SortedNames("out"), both);
}

TEST(TableImport, TheLibrarysImportLeavesNoTemporaryFileAfterSuccessOrFailure) {
    ScopedWorkDir dir;
    WriteTables("good");
    WriteTables("bad", "profiles.csv", Lines({kProfileHeader, kProfile0, "1,,,,,,,,,,,,,,,,,,x"}));
    WriteDataSet("out", "old daily", "old profiles");
    table::ImportResult result;
    std::string why;
    EXPECT_FALSE(table::ImportTables("bad", "out", true, result, why));
    EXPECT_EQ(why.rfind("profiles.csv, line 3, column 19 (moisture_240cm): ", 0), 0u) << why;
    EXPECT_EQ(SortedNames("out"), (std::vector<std::string>{kDailyFileName, kProfileFileName}));
    EXPECT_EQ(ReadFile("out/DRELMIKS.WN1"), "old daily");
    EXPECT_FALSE(table::ImportTables("good", "out", false, result, why));
    EXPECT_EQ(ReadFile("out/DRELMIKS.WN2"), "old profiles");
    EXPECT_EQ(SortedNames("out"), (std::vector<std::string>{kDailyFileName, kProfileFileName}));
    ASSERT_TRUE(table::ImportTables("good", "out", true, result, why)) << why;
    EXPECT_EQ(ReadFile("out/DRELMIKS.WN1").size(), 2u * kDailyRecordSize);
    EXPECT_EQ(ReadFile("out/DRELMIKS.WN2").size(), 2u * kProfileRecordSize);
    EXPECT_EQ(SortedNames("out"), (std::vector<std::string>{kDailyFileName, kProfileFileName}));
}

}  // namespace
