/*
 * Tests the data checker in two ways: through CheckDataSet on bytes held in memory, and through
 * the drelmiks-check program run on files in a temporary directory. Most tests take a clean
 * excerpt of the sample data, spoil chosen fields by record and position, and compare the complete
 * list of formatted findings, so an extra finding, a missing one or a changed order fails too.
 * Other groups cover the limit on listed findings, reading in blocks of different sizes, sources
 * that fail or grow during the check, and the program's exit statuses.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data_check.h"
#include "sample_data.h"
#include "tool_tests.h"
#include "files.h"
#include "fields.h"
#include "records.h"

namespace {

using namespace fields;
using testing_support::ReadFile;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;
using tool_tests::PutDaily;
using tool_tests::WriteSet;

// The sample's first 100 days with the whole profile file: a clean set to spoil.
SampleDataSet CleanSet() {
    // 100 days is more than the 93 of a plate, so the shortened file brings no finding of its own.
    // Cutting at a multiple of the record size leaves no partial record.
    return {tool_tests::Sample().daily.substr(0, 100 * kDailyRecordSize), tool_tests::Sample().profiles};
}

// Records count from 0 and positions from 1: record 2, position 32 starts at byte 2 * 91 + 31 =
// 213. As many bytes are replaced as are written, so the records after it stay in place.
void PutProfile(SampleDataSet& set, int record, int pos, const std::string& text) {
    set.profiles.replace(std::size_t(record * kProfileRecordSize + pos - 1), text.size(), text);
}

// The listed findings, one line each; `result` gets the counts.
std::vector<std::string> Lines(const std::string& daily, const std::string& profiles,
                               const CheckOptions& options = {}, CheckResult* result = nullptr) {
    BytesSource dailySource(daily), profileSource(profiles);
    std::vector<std::string> lines;
    // The callback receives the findings that are listed, in the order the checker gives them. The
    // returned counts also include those beyond the listing limit, which is why tests of the limit
    // ask for `result` as well.
    const CheckResult checked = CheckDataSet(
        dailySource, profileSource, [&](const Finding& f) { lines.push_back(FormatFinding(f)); }, options);
    if (result) *result = checked;
    return lines;
}
std::vector<std::string> Lines(const SampleDataSet& set, const CheckOptions& options = {}) {
    return Lines(set.daily, set.profiles, options);
}

TEST(DataCheck, FindsNothingInACleanSet) { EXPECT_EQ(Lines(CleanSet()), std::vector<std::string>{}); }

// Record 0 is Tuesday 1 January 1963 and has its levels read; record 5 is a Sunday without
// level readings. Record 6, the first sampling day, points lysimeters 1 to 4 at profile
// records 0, 2, 5 and 8.
struct FaultCase {
    // Becomes part of the test's name, so it must be unique among the cases and hold just letters,
    // digits or underscores.
    const char* name;
    std::function<void(SampleDataSet&)> spoil;
    // The complete expected listing, in order. It is empty for a change that must not count as a
    // fault.
    std::vector<std::string> lines;
};

class DataCheckFault : public testing::TestWithParam<FaultCase> {};

TEST_P(DataCheckFault, IsReportedWithFileRecordFieldAndPositions) {
    SampleDataSet set = CleanSet();
    GetParam().spoil(set);
    EXPECT_EQ(Lines(set), GetParam().lines);
}

// A wrong but readable day or weekday gives two findings, because the next record is compared with
// the wrong value: with "05" in record 30, the "01" of record 31 does not follow either. An
// unreadable one gives a single finding. MissingDay removes 10 February, a Sunday, so the 11th, a
// Monday, follows Saturday the 9th and breaks both sequences. Lysimeters 1 to 4 take 2, 3, 3 and 2
// profile records, ten together: pointer 8 for L2 needs 8 to 10 and leaves its block, and 2159 for
// L4 needs record 2160, one past the last.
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
             "stops the viewer with run-time error 22 (invalid file position)"}},
        FaultCase{
            "PointerPastTheProfileFile",
            [](auto& s) { PutDaily(s, 6, 77, " 2159"); },
            {"DRELMIKS.WN1 record 6, profile pointer L4 (77-81): \" 2159\" needs records 2159 to 2160 of "
             "DRELMIKS.WN2, which has 2160: reading the profile stops the viewer with run-time error 100 "
             "(read past end of file)"}},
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

std::string BlankPrecipitationLine(int record) {
    return "DRELMIKS.WN1 record " + std::to_string(record) +
           ", precipitation (17-20): \"    \" is blank and reads as 0";
}
const std::string kNegativeDrainLine =
    "DRELMIKS.WN1 record 70, drain L4 (37-40): \"-001\" is negative: no bar is drawn";

// Blank precipitation from record 10 on, and one negative drain after them.
SampleDataSet BlankPrecipitations(int count) {
    SampleDataSet set = CleanSet();
    // Blanks records 10 to 10 + count - 1. Up to a count of 60 they all lie before record 70, so
    // the negative drain is met after the blanks have used up their own listing limit.
    for (int r = 10; r < 10 + count; ++r) PutDaily(set, r, 17, "    ");
    PutDaily(set, 70, 37, "-001");
    return set;
}

TEST(DataCheckListing, ListsTheFirstTwentyOfAKindAndCountsTheRest) {
    // The cases sit around the limit of 20. With exactly 20 blanks nothing is left out and no
    // closing lines appear; with 21, one is left out and the total is 22, as the negative drain
    // counts too.
    const struct {
        int spoiled;
        std::vector<std::string> unlisted;
    } cases[] = {
        {20, {}},
        {21,
         {"... and 1 more: DRELMIKS.WN1 precipitation, blank (reads as 0)",
          "22 findings in all; the first 20 of each kind are listed."}},
        {45,
         {"... and 25 more: DRELMIKS.WN1 precipitation, blank (reads as 0)",
          "46 findings in all; the first 20 of each kind are listed."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoiled);
        CheckResult result;
        const SampleDataSet set = BlankPrecipitations(c.spoiled);
        const std::vector<std::string> lines = Lines(set.daily, set.profiles, {}, &result);
        std::vector<std::string> expected;
        for (int r = 10; r < 30; ++r) expected.push_back(BlankPrecipitationLine(r));
        expected.push_back(kNegativeDrainLine);  // another kind is still listed, in file order
        EXPECT_EQ(lines, expected);
        // The counts go on past the limit: 45 blanks are counted although 20 are listed.
        EXPECT_EQ(result.found[std::size_t(FindingKind::kPrecipitationBlank)], c.spoiled);
        EXPECT_EQ(result.total(), c.spoiled + 1);
        // The 20 has to equal the default listing limit, which the empty options in the call to
        // Lines above select.
        EXPECT_EQ(FormatUnlisted(result.found, 20), c.unlisted);
    }
}

// Clean days without levels or pointers: days of the month 1 to 28 and the weekdays in turn.
std::string CleanDays(int count) {
    std::string daily;
    for (int i = 0; i < count; ++i) {
        viewer_tests::DailyRecord day;
        day.day(i % 28 + 1).weekday(kWeekdayCodes[i % 7]).rain(0);
        for (int l = 1; l <= 4; ++l) day.drain(l, 0);
        daily += day.text();
    }
    return daily;
}

// A daily file of three 1 MiB blocks (12945 records each) with findings on both sides of the
// block edges; the sequence checks compare with the record before, in the block before.
std::string DailyAcrossBlockEdges() {
    // One block holds 1048576 / 81 = 12945 whole records, so the blocks start at records 0, 12945
    // and 25890, and the last has 110 records. The changes below touch the last record of the
    // first block, the first of the second and the last of the second. The weekday changed in
    // record 25889 also causes a finding in record 25890, across the second edge.
    std::string daily = CleanDays(26000);
    const auto put = [&](int record, int pos, const std::string& text) {
        daily.replace(std::size_t(record) * kDailyRecordSize + std::size_t(pos - 1), text.size(), text);
    };
    put(12944, kPrecipitation, "12 3");
    put(12945, kDayOfMonth, "05");
    put(25889, kWeekday, "ZO");
    return daily;
}
// The values follow from CleanDays. 12944 % 28 is 8, so record 12944 has day 9 and record 12946
// day 11. 25889 % 7 is 3, so that record loses its DO, between the WO before it and the VR after
// it.
const std::vector<std::string> kBlockEdgeLines = {
    "DRELMIKS.WN1 record 12944, precipitation (17-20): \"12 3\" does not parse and reads as 0",
    "DRELMIKS.WN1 record 12945, day of month (12-13): \"05\" does not follow day 9 of the record before",
    "DRELMIKS.WN1 record 12946, day of month (12-13): \"11\" does not follow day 5 of the record before",
    "DRELMIKS.WN1 record 25889, day of week (15-16): \"ZO\" does not follow WO of the record before",
    "DRELMIKS.WN1 record 25890, day of week (15-16): \"VR\" does not follow ZO of the record before",
};

TEST(DataCheckBlocks, FindingsAtBlockEdgesAreTheSameWhateverTheBlockSize) {
    const std::string daily = DailyAcrossBlockEdges();
    const std::string profiles = CleanSet().profiles;
    const std::size_t oneMiB = 1 << 20;
    // The sizes are the whole file, the 1 MiB whose edges the data is made for, and 7 * 81 + 40 =
    // 607 bytes, which ends in the middle of a record.
    for (const std::size_t readBytes : {daily.size(), oneMiB, std::size_t(7 * kDailyRecordSize + 40)}) {
        SCOPED_TRACE(readBytes);
        EXPECT_EQ(Lines(daily, profiles, {20, readBytes}), kBlockEdgeLines);
    }
}

// Garbled files read a record at a time, five records at a time or 4096 bytes at a time (50
// daily, 45 profile records) give what one block of the whole file gives.
TEST(DataCheckBlocks, GarbledFilesGiveTheSameFindingsInAnyBlockSize) {
    // The sequence of mt19937 for a given seed is fixed by the C++ standard, and taking a
    // remainder adds nothing that depends on the library, so the garbled bytes are the same in
    // each run. They also depend on the order of the two calls below, since both draw from this
    // one generator.
    std::mt19937 random(1963);
    // Mostly characters that occur in valid fields, so that some fields parse and others fail. The
    // blank stands twice and is drawn about twice as often as any other character.
    const std::string alphabet = "  0123456789-x.";
    const auto garbled = [&](std::size_t size) {
        std::string bytes(size, ' ');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        return bytes;
    };
    // The 7 extra bytes leave a partial record at the end.
    const std::string daily = garbled(2000 * kDailyRecordSize + 7);
    const std::string profiles = garbled(3000 * kProfileRecordSize);
    // The highest possible limit lists each finding, so no difference can hide among the unlisted
    // ones. The read size takes in the whole daily file at once.
    const CheckOptions everything{INT64_MAX, daily.size()};
    const std::vector<std::string> whole = Lines(daily, profiles, everything);
    // Guards the comparison below: two nearly empty lists would agree without showing much, and
    // the next check makes sure that findings from the profile file are among them.
    ASSERT_GT(whole.size(), 10000u);
    ASSERT_NE(std::find_if(whole.begin(), whole.end(),
                           [](const std::string& line) { return line.starts_with("DRELMIKS.WN2 record"); }),
              whole.end());
    // A read size of 1 is smaller than a record; the check then still has to advance by whole
    // records.
    for (const std::size_t readBytes : {1, 5 * kDailyRecordSize + 40, 4096}) {
        SCOPED_TRACE(readBytes);
        EXPECT_EQ(Lines(daily, profiles, {INT64_MAX, readBytes}), whole);
    }
}

// Profile records are checked once, in record order, each on behalf of the first daily record
// that reaches it, whichever blocks the two lie in. Record 6 reaches profile records 0 to 9 and
// record 20 records 10 to 19.
TEST(DataCheckBlocks, ProfileRecordsAreCheckedOnceForTheFirstDailyRecordThatReachesThem) {
    // Four profile records get the same bad reading. Record 901 is reached by daily records 90 and
    // 95 and must be reported once, for 90. Record 702 is reached through record 95 alone, yet has
    // to be listed before 901, because the order is that of the profile file.
    SampleDataSet set = CleanSet();
    PutDaily(set, 90, 62, "  900");  // L1: profile records 900 and 901
    PutDaily(set, 95, 62, "  900");  // again: still checked for record 90
    PutDaily(set, 95, 67, "  700");  // L2: 700 to 702, reached later but lying earlier
    PutProfile(set, 9, 17, "x   ");
    PutProfile(set, 10, 17, "x   ");
    PutProfile(set, 702, 17, "x   ");
    PutProfile(set, 901, 17, "x   ");
    const auto line = [](int profile, int daily) {
        return "DRELMIKS.WN2 record " + std::to_string(profile) +
               ", reading 0 at 0 cm (17-20): \"x   \" does not parse and counts as missing (profile of "
               "DRELMIKS.WN1 record " +
               std::to_string(daily) + ")";
    };
    const std::vector<std::string> expected = {line(9, 6), line(10, 20), line(702, 95), line(901, 90)};
    // With five profile records to a block, records 9 and 10 lie on either side of a block edge.
    for (const std::size_t readBytes : {1, 5 * kProfileRecordSize, 1 << 20}) {
        SCOPED_TRACE(readBytes);
        EXPECT_EQ(Lines(set, {20, readBytes}), expected);
    }
}

// A file that cannot be read to its end stops the check, and says which file.
TEST(DataCheckBlocks, AFileThatCannotBeReadToItsEndStopsTheCheck) {
    // Claims ten records more than it holds, so that a read beyond the real bytes fails inside
    // BytesSource, which then fills in `problem`.
    class LongerThanItIs final : public DataSource {
    public:
        explicit LongerThanItIs(std::string_view bytes) : bytes_(bytes) {}
        int64_t size() const override { return bytes_.size() + 10 * kDailyRecordSize; }
        bool readAt(int64_t offset, char* to, std::size_t count, std::string& problem) override {
            return bytes_.readAt(offset, to, count, problem);
        }

    private:
        BytesSource bytes_;
    };
    SampleDataSet set = CleanSet();
    // The fault in daily record 3 lies in the first block of five records, before the failing read
    // at record 100, so it is still listed. The fault in the profile file must not appear, because
    // the check stops at the daily file.
    PutDaily(set, 3, 17, "12  ");
    PutProfile(set, 2, 32, "   x");
    LongerThanItIs daily(set.daily);
    BytesSource profiles(set.profiles);
    std::vector<std::string> lines;
    const CheckResult result = CheckDataSet(
        daily, profiles, [&](const Finding& f) { lines.push_back(FormatFinding(f)); },
        {20, 5 * kDailyRecordSize});
    const std::string foundBefore =
        "DRELMIKS.WN1 record 3, precipitation (17-20): \"12  \" does not parse and reads as 0";
    EXPECT_EQ(lines, std::vector<std::string>{foundBefore});
    EXPECT_STREQ(result.unreadFile, kDailyFileName);
    EXPECT_FALSE(result.readProblem.empty());
}

// A daily file checked while it is written gives the findings, counts and order of the same
// file checked whole: those of the file as a whole (too few days, a partial record), known only
// at its end, still come first, and its size is not asked before its end. The file here grows
// by a few bytes at each wait, cutting records. (The profile file is whole by then.)
TEST(DataCheckBlocks, ADailyFileCheckedAsItGrowsIsCheckedAsTheWholeFile) {
    // Stands for a file that another program is still writing. `held_` is the number of bytes
    // written so far; waitFor moves it forward and readAt refuses anything beyond it, so a checker
    // that reads without waiting first fails the test.
    class Growing final : public DataSource {
    public:
        Growing(std::string_view bytes, int64_t step) : bytes_(bytes), step_(step) {}
        bool growing() const override { return true; }
        int64_t size() const override {  // a file being written tells its size at its end
            // Remembers a call made too early and never resets it, so a single early call shows at
            // the end of the test. The flag is mutable because size() is const.
            sizeAskedEarly |= held_ < bytes_.size();
            return bytes_.size();
        }
        int64_t waitFor(int64_t bytes) override {
            // Grows to at least what was asked for, plus the step, but not past the end of the
            // file. With step 1, a first wait for 567 bytes leaves 568 held, one byte into the
            // next record; with step 0 it gives exactly 567.
            held_ = std::min(bytes_.size(), std::max(held_, bytes) + step_);
            return held_;
        }
        bool readAt(int64_t offset, char* to, std::size_t count, std::string& problem) override {
            if (offset + int64_t(count) > held_) {
                problem = "read past what is written";
                return false;
            }
            return bytes_.readAt(offset, to, count, problem);
        }
        mutable bool sizeAskedEarly = false;

    private:
        BytesSource bytes_;
        int64_t step_;
        int64_t held_ = 0;
    };
    // `few` has findings that can be known only at the end of the file but belong at the front of
    // the list. `many` has enough days and no partial record, so its findings come from the fields
    // alone.
    SampleDataSet few = CleanSet();
    few.daily.resize(50 * kDailyRecordSize + 7);  // too few days, and a partial record
    PutDaily(few, 3, 17, "12  ");
    PutDaily(few, 40, 12, "xx");
    SampleDataSet many = CleanSet();
    PutDaily(many, 60, 12, "xx");
    for (const SampleDataSet* set : {&few, &many}) {
        // A limit of 2 is low enough to test that listing and counting also agree when findings
        // are left out. Blocks are seven records long.
        const CheckOptions options{2, 7 * kDailyRecordSize};
        CheckResult wholeResult;
        const std::vector<std::string> whole = Lines(set->daily, set->profiles, options, &wholeResult);
        ASSERT_FALSE(whole.empty());
        // The third step, 3 * 81 + 5 = 248 bytes, is no multiple of the record size; the last is
        // larger than the file, so the first wait already makes all of it available.
        for (const int64_t step : {0, 1, 3 * kDailyRecordSize + 5, 1 << 20}) {
            SCOPED_TRACE(step);
            Growing daily(set->daily, step);
            BytesSource profiles(set->profiles);
            std::vector<std::string> lines;
            const CheckResult result =
                CheckDataSet(daily, profiles, [&](const Finding& f) { lines.push_back(FormatFinding(f)); }, options);
            EXPECT_EQ(lines, whole);
            EXPECT_EQ(result.found, wholeResult.found);
            EXPECT_EQ(result.unreadFile, nullptr);
            EXPECT_FALSE(daily.sizeAskedEarly);
        }
    }
    // Makes sure that the comparison above did include a finding known only at the end of the file
    // and listed first.
    EXPECT_NE(Lines(few.daily, few.profiles)[0].find("fewer than the 93 days"), std::string::npos);
}

// The checker program on a directory: its exit status and what it wrote to standard output.
struct CheckRun {
    // The program's exit status, or -1 when the command did not exit normally.
    int status;
    std::string out;
};

// A checker that hangs is killed after 30 seconds and shows as status 124.
CheckRun RunCheck(const std::string& dir) {
    // Both output files go to the current directory, so a ScopedWorkDir must be alive in the
    // calling test. With "." as the directory they lie beside the data files.
    const std::string command =
        std::string("timeout 30 " DRELMIKS_BUILD_DIR "/drelmiks-check ") + dir + " >out.txt 2>err.txt";
    // std::system returns a wait status on POSIX, not the exit status itself; the macros below
    // take it apart.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("out.txt")};
}

TEST(DataCheckProgram, ExitsWith0AndSaysNothingOnACleanSet) {
    ScopedWorkDir dir;
    WriteSet(CleanSet());
    EXPECT_EQ(RunCheck(".").status, 0);
    EXPECT_EQ(ReadFile("out.txt"), "");
}

// Status 1 means that the check ran and found something; 2, in the tests further down, means that
// a file could not be checked. One fault in each file shows that daily findings are printed before
// profile findings.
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

TEST(DataCheckProgram, ListsTwentyOfAKindThenSaysHowManyMore) {
    ScopedWorkDir dir;
    // 23 blanks lie in records 10 to 32, so records 10 to 29 are listed and 3 are left over. With
    // the negative drain that makes 24 in all.
    WriteSet(BlankPrecipitations(23));
    const CheckRun run = RunCheck(".");
    EXPECT_EQ(run.status, 1);
    std::string expected;
    for (int r = 10; r < 30; ++r) expected += BlankPrecipitationLine(r) + "\n";
    expected += kNegativeDrainLine + "\n" +
                "... and 3 more: DRELMIKS.WN1 precipitation, blank (reads as 0)\n"
                "24 findings in all; the first 20 of each kind are listed.\n";
    EXPECT_EQ(run.out, expected);
}

TEST(DataCheckProgram, ReadsAFileOfSeveralBlocksAsOne) {
    ScopedWorkDir dir;
    // The file has 26000 * 81 = 2106000 bytes, so its faults lie around the 1 MiB edges here as
    // they do in memory.
    WriteFile(kDailyFileName, DailyAcrossBlockEdges());
    WriteFile(kProfileFileName, CleanSet().profiles);
    const CheckRun run = RunCheck(".");
    EXPECT_EQ(run.status, 1);
    std::string expected;
    for (const std::string& line : kBlockEdgeLines) expected += line + "\n";
    EXPECT_EQ(run.out, expected);
}

// Opened without O_NONBLOCK, a named pipe would wait for a writer for ever.
TEST(DataCheckProgram, RefusesWhatIsNotARegularFileAtOnce) {
    // The assertion stands in a lambda without a return value, as ASSERT_EQ requires; a failure
    // leaves the lambda but not the test around it.
    const auto pipe = [](const char* path) { ASSERT_EQ(mkfifo(path, 0600), 0); };
    const struct {
        const char* what;
        const char* file;
        std::function<void(const char*)> make;
    } cases[] = {
        {"named pipe", kDailyFileName, pipe},
        {"named pipe", kProfileFileName, pipe},
        {"directory", kDailyFileName, [](const char* path) { std::filesystem::create_directory(path); }},
        {"device", kProfileFileName,
         [](const char* path) { std::filesystem::create_symlink("/dev/zero", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " as " + c.file);
        ScopedWorkDir dir;
        WriteSet(CleanSet());
        // The regular file has to go first, since mkfifo, create_directory and create_symlink do
        // not replace an existing file. The other file stays in order, so the message must name
        // the one that was changed.
        std::filesystem::remove(c.file);
        c.make(c.file);
        EXPECT_EQ(RunCheck(".").status, 2);
        EXPECT_NE(ReadFile("err.txt").find(std::string(c.file) + ": not a regular file"), std::string::npos)
            << ReadFile("err.txt");
    }
}

TEST(DataCheckProgram, ExitsWith2WhenAFileIsMissingAndLeavesTheFilesAsTheyWere) {
    ScopedWorkDir dir;
    const SampleDataSet set = CleanSet();
    WriteFile("DRELMIKS.WN1", set.daily);
    // Just the daily file exists here; the message has to name the missing profile file.
    EXPECT_EQ(RunCheck(".").status, 2);
    EXPECT_NE(ReadFile("err.txt").find("DRELMIKS.WN2"), std::string::npos);
    EXPECT_EQ(ReadFile("DRELMIKS.WN1"), set.daily);
}

TEST(DataCheckProgram, ChecksTheSampleDataSetInTheBuildClean) {
    // The sample is checked where it lies, while the program's output goes to the temporary
    // directory and not among the sample files.
    ScopedWorkDir dir;
    EXPECT_EQ(RunCheck(DRELMIKS_SAMPLE_DIR).status, 0);
}

}  // namespace
