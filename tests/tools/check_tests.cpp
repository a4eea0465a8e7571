/*
 * Tests the data checker both as a function called in the test process and as a program run
 * through the shell. The in-process cases start from a fresh 100-day data set without faults,
 * overwrite a few bytes or change a file's length, and compare the complete list of formatted
 * findings with the expected lines. The program tests write the two data files into the working
 * directory, run the checker there and look at its exit status: 0 without findings, 1 with
 * findings, 2 when a file is missing. A ScopedWorkDir has to come first in those tests, because
 * the file names are relative.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data_check.h"
#include "sample_data.h"
#include "files.h"
#include "fields.h"

namespace {

using namespace fields;
using testing_support::ReadFile;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

// The sample's first 100 days with the whole profile file: a clean set to spoil.
SampleDataSet CleanSet() {
    // Built once and then only copied from, so a case that spoils its own set leaves the next
    // case's set untouched.
    static const SampleDataSet sample = MakeSampleDataSet();
    // 100 days stay above the 93 a plate needs, so the too-few-days finding does not appear. The
    // profile file keeps its full 2160 records, so the sampling pointers still lead to records
    // that exist.
    return {sample.daily.substr(0, 100 * kDailyRecordSize), sample.profiles};
}

// Overwrites exactly as many bytes as `text` has, so the record length and all later records stay
// in place. Records count from 0 and positions from 1: record 3, position 17 is byte 3 *
// kDailyRecordSize + 16. A text shorter than its field leaves the field's tail as it was: "x1 " at
// 42 changes 42 to 44 and keeps 45.
void PutDaily(SampleDataSet& set, int record, int pos, const std::string& text) {
    set.daily.replace(std::size_t(record * kDailyRecordSize + pos - 1), text.size(), text);
}
// Counts as PutDaily does, but in steps of the profile record's size. A start beyond the end of
// the file makes std::string::replace throw.
void PutProfile(SampleDataSet& set, int record, int pos, const std::string& text) {
    set.profiles.replace(std::size_t(record * kProfileRecordSize + pos - 1), text.size(), text);
}

// Keeps the order in which the checker returns its findings, so the expected lists fix the order
// as well as the wording.
std::vector<std::string> Lines(const SampleDataSet& set) {
    std::vector<std::string> lines;
    for (const Finding& f : CheckDataSet(set.daily, set.profiles)) lines.push_back(FormatFinding(f));
    return lines;
}

// The base for the fault cases: a finding here would also turn up in their lists, since they
// compare everything that is reported.
TEST(DataCheck, FindsNothingInACleanSet) { EXPECT_EQ(Lines(CleanSet()), std::vector<std::string>{}); }

// Record 0 is Tuesday 1 January 1963 and has its levels read; record 5 is a Sunday without
// level readings. Record 6, the first sampling day, points lysimeters 1 to 4 at profile
// records 0, 2, 5 and 8.
struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    std::function<void(SampleDataSet&)> spoil;
    // The complete expected output in order; an empty list means the change must not be reported.
    std::vector<std::string> lines;
};

class DataCheckFault : public testing::TestWithParam<FaultCase> {};

// Compares whole lists, so a missing finding, an extra one or a changed order fails the case.
TEST_P(DataCheckFault, IsReportedWithFileRecordFieldAndPositions) {
    SampleDataSet set = CleanSet();
    GetParam().spoil(set);
    EXPECT_EQ(Lines(set), GetParam().lines);
}

// One wrong value can give two lines, because each day is compared with the one before: "05" in
// record 30 does not follow 30, and the 01 of record 31 does not follow 5. A text that is no day
// or weekday at all gives one line. Erasing record 40 moves the old record 41, Monday the 11th, up
// behind Saturday the 9th. Profile records run from 0 to 2159, so L4's two records starting at
// 2159 need one too many. The control character's literal is split because "\x0123" would be read
// as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataCheckFault,
    testing::Values(
        FaultCase{"PrecipitationWithTrailingBlanks",
                  [](auto& s) { PutDaily(s, 3, 17, "12  "); },
                  {"DRELMIKS.WN1 record 3, precipitation (17-20): \"12  \" does not parse and reads as 0"}},
        FaultCase{"BlankPrecipitation",
                  [](auto& s) { PutDaily(s, 4, 17, "    "); },
                  {"DRELMIKS.WN1 record 4, precipitation (17-20): \"    \" is blank and reads as 0"}},
        FaultCase{"NegativePrecipitation",
                  [](auto& s) { PutDaily(s, 4, 17, "-012"); },
                  {"DRELMIKS.WN1 record 4, precipitation (17-20): \"-012\" is negative: no bar is drawn"}},
        FaultCase{"DrainWithTrailingBlank",
                  [](auto& s) { PutDaily(s, 10, 27, "1.5 "); },
                  {"DRELMIKS.WN1 record 10, drain L2 (27-30): \"1.5 \" does not parse and reads as 0"}},
        FaultCase{"ControlCharacterInDrain",
                  [](auto& s) { PutDaily(s, 10, 37, std::string("1\x01") + "23"); },
                  {"DRELMIKS.WN1 record 10, drain L4 (37-40): \"1\\x0123\" does not parse and reads as 0"}},
        FaultCase{
            "BlankLevelOnAnObservedDay",
            [](auto& s) { PutDaily(s, 0, 52, "    "); },
            {"DRELMIKS.WN1 record 0, level L3 (52-55): \"    \" is blank on a day whose flag says observed: "
             "reads as -125 cm of free water"}},
        FaultCase{"BadLevelOnADayWithoutObservation", [](auto& s) { PutDaily(s, 5, 42, "x1 "); }, {}},
        FaultCase{
            "PointerThatDoesNotParse",
            [](auto& s) { PutDaily(s, 6, 67, "2    "); },
            {"DRELMIKS.WN1 record 6, profile pointer L2 (67-71): \"2    \" does not parse: the profile of "
             "record 0 is drawn"}},
        FaultCase{
            "NegativePointer",
            [](auto& s) { PutDaily(s, 6, 62, "   -5"); },
            {"DRELMIKS.WN1 record 6, profile pointer L1 (62-66): \"   -5\" is negative: reading the profile "
             "ends the run"}},
        FaultCase{
            "PointerPastTheProfileFile",
            [](auto& s) { PutDaily(s, 6, 77, " 2159"); },
            {"DRELMIKS.WN1 record 6, profile pointer L4 (77-81): \" 2159\" needs records 2159 to 2160 of "
             "DRELMIKS.WN2, which has 2160: reading the profile ends the run"}},
        FaultCase{"PointerIntoTheNextBlock",
                  [](auto& s) { PutDaily(s, 6, 67, "    8"); },
                  {"DRELMIKS.WN1 record 6, profile pointer L2 (67-71): \"    8\": records 8 to 10 run into "
                   "the next "
                   "block of ten"}},
        FaultCase{
            "PointerOnADayWithoutSampling",
            [](auto& s) { PutDaily(s, 7, 72, "    x"); },
            {"DRELMIKS.WN1 record 7, profile pointer L3 (72-76): \"    x\" does not parse: the profile of "
             "record 0 is drawn"}},
        FaultCase{"ReadingWithABlankAfterItsDigits",
                  [](auto& s) { PutProfile(s, 2, 32, " 85 "); },
                  {"DRELMIKS.WN2 record 2, reading 3 at 40 cm (32-35): \" 85 \" does not parse and counts as "
                   "missing "
                   "(profile of DRELMIKS.WN1 record 6)"}},
        FaultCase{
            "NegativeReading",
            [](auto& s) { PutProfile(s, 9, 87, "-012"); },
            {"DRELMIKS.WN2 record 9, reading 14 at 240 cm (87-90): \"-012\" is negative: not drawn, but it "
             "lowers the mean (profile of DRELMIKS.WN1 record 6)"}},
        FaultCase{"BlankReadingIsMissingNotAFault", [](auto& s) { PutProfile(s, 3, 17, "    "); }, {}},
        FaultCase{"BadReadingNoPointerReaches", [](auto& s) { PutProfile(s, 2000, 17, "x   "); }, {}},
        FaultCase{"DayOfMonthOutOfSequence",
                  [](auto& s) { PutDaily(s, 30, 12, "05"); },
                  {"DRELMIKS.WN1 record 30, day of month (12-13): \"05\" does not follow day 30 of the "
                   "record before",
                   "DRELMIKS.WN1 record 31, day of month (12-13): \"01\" does not follow day 5 of the record "
                   "before"}},
        FaultCase{
            "NoDayOfMonth",
            [](auto& s) { PutDaily(s, 30, 12, "3 "); },
            {"DRELMIKS.WN1 record 30, day of month (12-13): \"3 \" is not a day of the month from 01 to 31"}},
        FaultCase{
            "WeekdayOutOfSequence",
            [](auto& s) { PutDaily(s, 6, 15, "ZO"); },
            {"DRELMIKS.WN1 record 6, day of week (15-16): \"ZO\" does not follow ZO of the record before",
             "DRELMIKS.WN1 record 7, day of week (15-16): \"DI\" does not follow ZO of the record before"}},
        FaultCase{"NoWeekdayCode",
                  [](auto& s) { PutDaily(s, 6, 15, "mo"); },
                  {"DRELMIKS.WN1 record 6, day of week (15-16): \"mo\" is not a day-of-week code (MA DI WO "
                   "DO VR ZA ZO)"}},
        FaultCase{
            "MissingDay",
            [](auto& s) { s.daily.erase(40 * kDailyRecordSize, kDailyRecordSize); },
            {"DRELMIKS.WN1 record 40, day of month (12-13): \"11\" does not follow day 9 of the record "
             "before",
             "DRELMIKS.WN1 record 40, day of week (15-16): \"MA\" does not follow ZA of the record before"}},
        FaultCase{"TrailingPartialDailyRecord",
                  [](auto& s) { s.daily += std::string(40, ' '); },
                  {"DRELMIKS.WN1 record 100, partial record (1-40): 40 bytes after the last whole record, "
                   "never read"}},
        FaultCase{
            "TrailingPartialProfileRecord",
            [](auto& s) { s.profiles += "x"; },
            {"DRELMIKS.WN2 record 2160, partial record (1): 1 byte after the last whole record, never read"}},
        FaultCase{"FewerDaysThanAPlate",
                  [](auto& s) { s.daily.resize(92 * kDailyRecordSize); },
                  {"DRELMIKS.WN1: 92 whole records, fewer than the 93 days of a plate"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The checker program on a directory: its exit status and what it wrote to standard output.
struct CheckRun {
    // The program's exit code, or -1 if it did not end by a normal exit.
    int status;
    std::string out;
};

// Leaves out.txt and err.txt in the current directory, where a test can read them afterwards; each
// run overwrites them.
CheckRun RunCheck(const std::string& dir) {
    const std::string command =
        std::string(DRELMIKS_BUILD_DIR "/drelmiks-check ") + dir + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself, so the code has to be
    // extracted. A shell that cannot find the program exits with 127, which matches none of the
    // expected values.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("out.txt")};
}

// Writes into the current directory, which is why the tests pass "." to RunCheck afterwards.
void WriteSet(const SampleDataSet& set) {
    WriteFile("DRELMIKS.WN1", set.daily);
    WriteFile("DRELMIKS.WN2", set.profiles);
}

TEST(DataCheckProgram, ExitsWith0AndSaysNothingOnACleanSet) {
    ScopedWorkDir dir;
    WriteSet(CleanSet());
    EXPECT_EQ(RunCheck(".").status, 0);
    EXPECT_EQ(ReadFile("out.txt"), "");
}

// Spoils one field in each file, to show that findings from both reach standard output, each ended
// by a newline. The profile fault is found through the pointer in daily record 6, so it follows
// the one in daily record 3.
TEST(DataCheckProgram, ExitsWith1AndPrintsOneLinePerFinding) {
    ScopedWorkDir dir;
    SampleDataSet set = CleanSet();
    PutDaily(set, 3, 17, "12  ");
    PutProfile(set, 2, 32, "   x");
    WriteSet(set);
    const CheckRun run = RunCheck(".");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "DRELMIKS.WN1 record 3, precipitation (17-20): \"12  \" does not parse and reads as 0\n"
        "DRELMIKS.WN2 record 2, reading 3 at 40 cm (32-35): \"   x\" does not parse and counts as missing "
        "(profile of DRELMIKS.WN1 record 6)\n");
}

// Only the daily file is written. The message on standard error must name the absent one, and the
// daily file must be byte for byte the same after the run.
TEST(DataCheckProgram, ExitsWith2WhenAFileIsMissingAndLeavesTheFilesAsTheyWere) {
    ScopedWorkDir dir;
    const SampleDataSet set = CleanSet();
    WriteFile("DRELMIKS.WN1", set.daily);
    EXPECT_EQ(RunCheck(".").status, 2);
    EXPECT_NE(ReadFile("err.txt").find("DRELMIKS.WN2"), std::string::npos);
    EXPECT_EQ(ReadFile("DRELMIKS.WN1"), set.daily);
}

// Reads the data from a directory fixed at compile time instead of the working directory, which
// here only receives the two output files.
TEST(DataCheckProgram, ChecksTheSampleDataSetInTheBuildClean) {
    ScopedWorkDir dir;
    EXPECT_EQ(RunCheck(DRELMIKS_SAMPLE_DIR).status, 0);
}

}  // namespace
