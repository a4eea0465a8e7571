// drelmiks-table import reading tables as other programs write them: pandas and R quote cells
// their own way, put a byte order mark first, end lines with CR LF or leave the last line
// without its end; all of them are the same tables. What is no well-formed CSV, a descriptor
// that gives a member twice, and inputs that are no regular files are refused with their place,
// before anything is made.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "csv.h"
#include "fields.h"
#include "files.h"
#include "record_table.h"
#include "sample_data.h"
#include "tool_tests.h"
#include "table_export.h"
#include "table_import.h"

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

// The sample's first 100 days and 40 profile records, with a month label that holds a quote
// and a comma (so that its cell is quoted, its quote doubled) and a precipitation whose text
// goes to raw_fields.
struct Records {
    std::string daily, profiles;
};
Records SmallSet() {
    Records set{Sample().daily.substr(0, 100 * kDailyRecordSize), Sample().profiles.substr(0, 40 * kProfileRecordSize)};
    set.daily.replace(2 * kDailyRecordSize + kMonthLabel - 1, 4, "A\"B,");
    set.daily.replace(3 * kDailyRecordSize + kPrecipitation - 1, 4, "12  ");
    return set;
}

void WriteRecords(const fs::path& dir, const Records& set) {
    fs::create_directories(dir);
    WriteFile(dir / kDailyFileName, set.daily);
    WriteFile(dir / kProfileFileName, set.profiles);
}

// ---- The forms other programs write ---------------------------------------------------------

// How a program quotes: only where a cell needs it (as the export writes); every cell
// (QUOTE_ALL); the header and every cell that is not a number, empty ones too (pandas'
// QUOTE_NONNUMERIC); or as R's write.csv: header and texts quoted, numbers bare, and NA, bare,
// for a number that is missing.
enum class Quoting { kMinimal, kAll, kNonNumeric, kR };

struct Form {
    const char* name;
    Quoting quoting;
    bool byteOrderMark = false;
    const char* lineEnd = "\n";
    bool lastLineEnd = true;
};

bool Numeric(const table::RecordTable& t, std::size_t column) {
    return column < t.columns.size() &&
           (t.columns[column].kind == table::CellKind::kInteger || t.columns[column].kind == table::CellKind::kNumber);
}

// An exported table written again in `form`.
std::string Rewritten(const table::RecordTable& t, const std::string& csv, const Form& form) {
    table::CsvReader reader(csv);
    std::string out = form.byteOrderMark ? "\xEF\xBB\xBF" : "";
    for (bool header = true; reader.next(); header = false) {
        for (std::size_t c = 0; c < reader.cells().size(); ++c) {
            const std::string_view cell = reader.cells()[c];
            std::string quotedCell = "\"";
            for (char ch : cell) quotedCell += ch == '"' ? std::string("\"\"") : std::string(1, ch);
            quotedCell += '"';
            const bool needs = cell.find_first_of(",\"\r\n") != std::string_view::npos;
            const bool number = !header && Numeric(t, c);
            bool quote = needs;
            std::string text(cell);
            switch (form.quoting) {
                case Quoting::kMinimal: break;
                case Quoting::kAll: quote = true; break;
                case Quoting::kNonNumeric: quote = !number; break;
                case Quoting::kR:
                    quote = !number;
                    if (number && cell.empty()) text = "NA";
                    break;
            }
            out += (c ? "," : "") + (quote ? quotedCell : text);
        }
        out += form.lineEnd;
    }
    EXPECT_EQ(reader.problem(), "");
    if (!form.lastLineEnd) out.erase(out.size() - std::strlen(form.lineEnd));
    return out;
}

TEST(TableReading, TablesWrittenAsPandasAndRWriteThemImportAsTheSameRecords) {
    const std::vector<Form> forms = {
        {"pandas utf-8-sig QUOTE_NONNUMERIC: a byte order mark, then a quoted header cell", Quoting::kNonNumeric,
         true},
        {"QUOTE_ALL: numbers and empty cells quoted too", Quoting::kAll},
        {"QUOTE_ALL with CR LF and a byte order mark", Quoting::kAll, true, "\r\n"},
        {"R write.csv(row.names = FALSE): NA for a missing number", Quoting::kR},
        {"CR LF line ends", Quoting::kMinimal, false, "\r\n"},
        {"no line end after the last row", Quoting::kMinimal, false, "\n", false},
        {"CR LF, no line end after the last row, every cell quoted", Quoting::kAll, false, "\r\n", false},
    };
    ScopedWorkDir dir;
    const Records set = SmallSet();
    WriteRecords("data", set);
    std::string why;
    ASSERT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;
    ASSERT_NE(ReadFile("tables/daily.csv").find(",raw_fields\n"), std::string::npos);
    ASSERT_NE(ReadFile("tables/daily.csv").find("\"A\"\"B,\""), std::string::npos);
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        fs::remove_all("again");
        fs::remove_all("back");
        fs::create_directory("again");
        fs::copy_file("tables/datapackage.json", "again/datapackage.json");
        for (const table::RecordTable* t : {&table::DailyTable(), &table::ProfileTable()})
            WriteFile("again" / fs::path(t->csvName), Rewritten(*t, ReadFile("tables" / fs::path(t->csvName)), form));
        table::ImportResult result;
        ASSERT_TRUE(table::ImportTables("again", "back", false, result, why)) << why;
        EXPECT_EQ(ReadFile("back/DRELMIKS.WN1"), set.daily);
        EXPECT_EQ(ReadFile("back/DRELMIKS.WN2"), set.profiles);
    }
}

// ---- Refused forms, and their messages -----------------------------------------------------

// The hand-written tables of two days and two profile records, as the export writes them.
const std::string kDaily = kDailyHeader + "\n" +
                           "0,1963-01-01,JAN,1.2,,3.17,0,0.15,52.5,-12,,85,0,0,,,\n"
                           "1,1963-01-02,,0,5,0,0,0,0,,,,,,1,,\n";
const std::string kProfiles = kProfileHeader + "\n" +
                              "0,1963-01-02,1,A,312,298,,300,301,302,303,304,305,306,307,308,309,310,311\n"
                              "1,,,,,,,,,,,,,,,,,,\n";

// The sample's daily table as the export writes it, with line `line` (from 1) cut at cell
// `cell` (from 1) and `text` put there instead of the rest of the line. The table runs on for
// thousands of lines, far past the longest row.
std::string SampleDailyWith(int line, int cell, const std::string& text) {
    static const std::string exported = [] {
        ScopedWorkDir dir;
        WriteRecords("data", {Sample().daily, Sample().profiles});
        std::string why;
        EXPECT_TRUE(table::ExportTables("data", "tables", {}, why)) << why;
        return ReadFile("tables/daily.csv");
    }();
    std::size_t at = 0;
    for (int l = 1; l < line; ++l) at = exported.find('\n', at) + 1;
    for (int c = 1; c < cell; ++c) at = exported.find(',', at) + 1;
    return exported.substr(0, at) + text + exported.substr(exported.find('\n', at));
}

// One case: the folder of tables is made by `make`; the import must be refused with a message
// that begins `message`.
struct ImportRefusal {
    const char* name;
    std::function<void()> make;
    std::string message;
};

// Writes the hand-written tables with `file` given `contents`.
std::function<void()> Tables(const std::string& file, const std::string& contents) {
    return [=] {
        fs::create_directories("tables");
        WriteFile("tables/daily.csv", file == "daily.csv" ? contents : kDaily);
        WriteFile("tables/profiles.csv", file == "profiles.csv" ? contents : kProfiles);
        if (file == "datapackage.json") WriteFile("tables/datapackage.json", contents);
    };
}

// The hand-written tables, and in place of `name` a folder or a named pipe.
std::function<void()> Special(const std::string& name, bool fifo) {
    return [=] {
        Tables("", "")();
        fs::remove("tables/" + name);
        if (fifo) {
            ASSERT_EQ(mkfifo(("tables/" + name).c_str(), 0600), 0);
        } else {
            fs::create_directory("tables/" + name);
        }
    };
}

const std::string kTrailing = R"({"resources": [{"path": "daily.csv", "recordFile": {"trailingBytes": "ab")";

const std::vector<ImportRefusal>& ImportRefusals() {
    static const std::vector<ImportRefusal> cases = {
        {"QuoteOpenedAndNeverClosedFarFromTheEndOfTheFile",
         [] { Tables("daily.csv", SampleDailyWith(14, 6, "\"0.5,0,0"))(); },
         "daily.csv, line 14, column 6 (drain_mm_l1): a quoted cell that begins on line 14 is not closed before the "
         "end of the file"},
        {"QuoteOpenedThatTheNextQuotedCellCloses",
         [] { Tables("daily.csv", SampleDailyWith(14, 6, "\"0.5,0\n15,\"x\",1"))(); },
         "daily.csv, line 14, column 6 (drain_mm_l1): a quoted cell that begins on line 14 is closed on line 15 with "
         "text after its closing quote; is a quote left open?"},
        {"TextAfterAClosingQuote",
         Tables("daily.csv", kDailyHeader + "\n" + "0,1963-01-01,\"JAN\"x,1.2,,3.17,0,0.15,52.5,-12,,85,0,0,,,\n"),
         "daily.csv, line 2, column 3 (month_label): a closing quote must end its cell; found text after it"},
        {"QuoteInsideAnUnquotedCell",
         Tables("daily.csv", kDailyHeader + "\n" + "0,1963-01-01,JA\"N,1.2,,3.17,0,0.15,52.5,-12,,85,0,0,,,\n"),
         "daily.csv, line 2, column 3 (month_label): a quote inside a cell that does not begin with one"},
        {"QuoteInsideAnUnquotedCellAfterAByteOrderMark",
         Tables("daily.csv", "\xEF\xBB\xBFrecord,da\"te\n"),
         "daily.csv, line 1, column 2 (date): a quote inside a cell that does not begin with one"},
        {"RowLongerThanAnyOfTheTables",
         Tables("profiles.csv", kProfileHeader + "\n" + std::string(70000, '1') + "\n"),
         "profiles.csv, line 2: a row longer than 65536 bytes; no row of these tables is"},
        {"NaInAPrecipitationCode",
         Tables("daily.csv", kDailyHeader + "\n" + "0,1963-01-01,JAN,1.2,NA,3.17,0,0.15,52.5,-12,,85,0,0,,,\n"),
         "daily.csv, line 2, column 5 (precipitation_code): expected one Windows-1252 character, or an empty cell "
         "for a blank; found \"NA\" (R's word for a missing value: write.csv(..., na = \"\") leaves the cell empty)"},
        {"NaInASamplingDate",
         Tables("profiles.csv", kProfileHeader + "\n" + "0,NA,1,A,312,298,,300,301,302,303,304,305,306,307,308,309,310,311\n"),
         "profiles.csv, line 2, column 2 (sampling_date): expected a date such as 1967-01-02; found \"NA\" (R's"},
        {"QuotedNaInANumberColumn",
         Tables("daily.csv", kDailyHeader + "\n" + "0,1963-01-01,JAN,\"NA\",,3.17,0,0.15,52.5,-12,,85,0,0,,,\n"),
         "daily.csv, line 2, column 4 (precipitation_mm): expected a number of mm"},
        {"FolderNamedDailyCsv", Special("daily.csv", false), "tables/daily.csv: is a folder, not a file"},
        {"FolderNamedDatapackageJson", Special("datapackage.json", false),
         "tables/datapackage.json: is a folder, not a file"},
        {"NamedPipeNamedDailyCsv", Special("daily.csv", true), "tables/daily.csv: is a named pipe (FIFO), not a file"},
        {"NamedPipeNamedProfilesCsv", Special("profiles.csv", true),
         "tables/profiles.csv: is a named pipe (FIFO), not a file"},
        {"NamedPipeNamedDatapackageJson", Special("datapackage.json", true),
         "tables/datapackage.json: is a named pipe (FIFO), not a file"},
        {"MissingProfilesCsv", [] { Tables("", "")(); fs::remove("tables/profiles.csv"); },
         "tables/profiles.csv: cannot be read: No such file or directory"},
        {"MemberGivenTwiceInThePackage", Tables("datapackage.json", R"({"name": "a", "resources": [], "name": "b"})"),
         "datapackage.json: the member \"name\" is given twice in the package"},
        {"TrailingBytesGivenTwice", Tables("datapackage.json", kTrailing + R"(, "trailingBytes": "cd"}}]})"),
         "datapackage.json: the member \"trailingBytes\" is given twice in resources[0].recordFile"},
        {"MemberGivenTwiceDeepInASchema",
         Tables("datapackage.json",
                R"({"resources": [{"path": "x.csv"}, {"schema": {"fields": [{"name": "a"}, 7, [], )"
                R"({"name": "b", "type": "string", "name": "c"}]}}]})"),
         "datapackage.json: the member \"name\" is given twice in resources[1].schema.fields[3]"},
        {"DescriptorCutShort", Tables("datapackage.json", "{\n\"resources\": [\n"),
         "datapackage.json, line 3: the text ends where a value is missing"},
        {"DescriptorWithABadLiteral", Tables("datapackage.json", "{\"synthetic\": tru}"),
         "datapackage.json, line 1: no JSON (syntax error"},
    };
    return cases;
}

ProgramRun RunImport(const std::string& out) {
    const std::string command = "timeout 20 " DRELMIKS_BUILD_DIR "/drelmiks-table import tables --out " + out +
                                " >/dev/null 2>run-err.txt </dev/null";
    const int raw = std::system(command.c_str());
    ProgramRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ReadFile("run-err.txt")};
    fs::remove("run-err.txt");
    return run;
}

// A FIFO is never waited on, and nothing is made before every input has been opened: neither
// the output folder nor a staged file beside existing record files.
TEST(TableReading, EveryRefusedFormNamesItsPlaceAndNothingIsMade) {
    for (const ImportRefusal& c : ImportRefusals()) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        c.make();
        table::ImportResult result;
        std::string why;
        EXPECT_FALSE(table::ImportTables("tables", "new/deeper", false, result, why));
        EXPECT_EQ(why.substr(0, c.message.size()), c.message) << why;
        EXPECT_FALSE(fs::exists("new"));

        WriteRecords("old", {"old daily", "old profiles"});
        EXPECT_FALSE(table::ImportTables("tables", "old", true, result, why));
        EXPECT_EQ(SortedNames("old"), (std::vector<std::string>{kDailyFileName, kProfileFileName}));
        EXPECT_EQ(ReadFile("old/DRELMIKS.WN1"), "old daily");

        const ProgramRun run = RunImport("new");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err.rfind("drelmiks-table: " + c.message, 0), 0u) << run.err;
        EXPECT_FALSE(fs::exists("new"));
    }
}

// ---- The reader itself ----------------------------------------------------------------------

// Rows that span the reader's blocks, cells quoted with doubled quotes and line ends inside,
// and a quote that stays open: the same cells and lines whatever the block boundaries.
TEST(CsvReader, ReadsRowsAcrossBlocksWithTheirLinesAndQuotedCells) {
    std::string text = "\xEF\xBB\xBF\"a\",\"\"\r\n";
    for (int i = 0; i < 40000; ++i) text += std::to_string(i) + ",\"x\"\"y\",\"two\nlines\"," + std::string(i % 50, 'z') + "\n";
    text += "last,\"\"";
    ScopedWorkDir dir;
    WriteFile("t.csv", text);
    for (const bool fromFile : {true, false}) {
        SCOPED_TRACE(fromFile ? "from a file" : "from a text");
        int fd = -1;
        std::unique_ptr<table::CsvReader> reader;
        if (fromFile) {
            fd = ::open("t.csv", O_RDONLY);
            ASSERT_GE(fd, 0);
            reader = std::make_unique<table::CsvReader>(fd);
        } else {
            reader = std::make_unique<table::CsvReader>(text);
        }
        ASSERT_TRUE(reader->next());
        EXPECT_EQ(reader->cells(), (std::vector<std::string_view>{"a", ""}));
        EXPECT_TRUE(reader->quoted(0) && reader->quoted(1));
        for (int i = 0; i < 40000; ++i) {
            ASSERT_TRUE(reader->next()) << i << ": " << reader->problem();
            ASSERT_EQ(reader->line(), 2 + 2 * i);
            ASSERT_EQ(reader->cells(),
                      (std::vector<std::string_view>{std::to_string(i), "x\"y", "two\nlines", std::string(i % 50, 'z')}));
            ASSERT_FALSE(reader->quoted(0));
        }
        ASSERT_TRUE(reader->next());
        EXPECT_EQ(reader->cells(), (std::vector<std::string_view>{"last", ""}));
        EXPECT_EQ(reader->line(), 80002);
        EXPECT_FALSE(reader->next());
        EXPECT_EQ(reader->problem(), "");
        if (fd >= 0) ::close(fd);
    }
}

// A quote left open far from the end of a file of several blocks is found as such, where it
// opens, whether the rest of the file holds no quote or one that closes the cell far too late;
// a row that long without quotes is a row too long.
TEST(CsvReader, AQuoteLeftOpenIsReportedWhereItOpensHoweverLongTheFileRunsOn) {
    std::string head;
    for (int line = 1; line < 14; ++line) head += "1,2,3,4,5,6\n";
    const std::string rest(3 << 20, 'x');
    struct Case {
        const char* name;
        std::string text;
        std::string problem;
        int64_t line;
        int cell;
    };
    const std::vector<Case> cases = {
        {"never closed", head + "1,2,3,4,5,\"6\n" + rest, "a quoted cell that begins on line 14 is not closed before the end of the file", 14, 5},
        {"closed megabytes on", head + "1,2,3,4,5,\"6\n" + rest + "\"\n7\n",
         "a quoted cell that begins on line 14 is longer than 65536 bytes, which no cell of these tables is; is a quote left open?", 14, 5},
        {"no quote at all", head + "1,2,3,4,5,6" + rest + "\n", "a row longer than 65536 bytes; no row of these tables is", 14, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        WriteFile("t.csv", c.text);
        const int fd = ::open("t.csv", O_RDONLY);
        ASSERT_GE(fd, 0);
        table::CsvReader reader(fd);
        int rows = 0;
        while (reader.next()) ++rows;
        ::close(fd);
        EXPECT_EQ(rows, 13);
        EXPECT_EQ(reader.problem(), c.problem);
        EXPECT_EQ(reader.problemLine(), c.line);
        EXPECT_EQ(reader.problemCell(), c.cell);
    }
}

}  // namespace
