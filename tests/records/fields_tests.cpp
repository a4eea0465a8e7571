/*
 * Checks where the fields of daily and profile records stand and how they are decoded. The layout
 * tests pin positions and counts; the others build records and pass them to the decoding
 * functions. Together they follow one path: a pointer in a day's record gives the first of a
 * lysimeter's consecutive tube records, and ReadProfileReadings turns those into a table. The
 * tests of that last step share a fixture with a file of ten records.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShortString.h"
#include "day_fields.h"
#include "error_code.h"
#include "fields.h"
#include "files.h"
#include "profile_readings.h"
#include "recfile.h"
#include "records.h"

namespace {

using namespace fields;
using records::DayFields;
using records::DecodeDay;
using viewer_tests::DailyRecord;
using viewer_tests::ProfileRecord;

struct LysimeterFields {
    int lysimeter, drain, level, flag, pointerFirst, pointerLast;
};

class DailyLayout : public testing::TestWithParam<LysimeterFields> {};

TEST_P(DailyLayout, EachLysimeterHasItsFieldsAtFixedDistancesFromItsBase) {
    const LysimeterFields& f = GetParam();
    const int pos = LysimeterPos(f.lysimeter);
    EXPECT_EQ(pos + kDrainOffset, f.drain);
    EXPECT_EQ(pos + kLevelOffset, f.level);
    EXPECT_EQ(pos + kLevelFlagOffset, f.flag);
    EXPECT_EQ(pos + kPointerOffset, f.pointerFirst);
    EXPECT_EQ(pos + kPointerOffset + kPointerWidth - 1, f.pointerLast);
}

// Each field moves five characters per lysimeter: the four drains stand side by side at 22, 27, 32
// and 37, and the levels and pointers are interleaved in the same way.
INSTANTIATE_TEST_SUITE_P(Lysimeters, DailyLayout,
                         testing::Values(LysimeterFields{1, 22, 42, 46, 62, 66},
                                         LysimeterFields{2, 27, 47, 51, 67, 71},
                                         LysimeterFields{3, 32, 52, 56, 72, 76},
                                         LysimeterFields{4, 37, 57, 61, 77, 81}));

// Index 5 at 42 gives a step of (42 - 17) / 5 = 5 characters, so the fifteenth reading starts at
// 17 + 14 * 5 = 87 and ends at 90.
TEST(ProfileLayout, FifteenReadingsFillCharacters17To90) {
    EXPECT_EQ(ReadingPos(0), 17);
    EXPECT_EQ(ReadingPos(5), 42);
    EXPECT_EQ(ReadingPos(kReadings - 1) + kReadingWidth - 1, 90);
    EXPECT_EQ(kReadingDepthCm[4], 60);
    EXPECT_EQ(kReadingDepthCm[kReadings - 1], 240);
}

// The four counts, 2 + 3 + 3 + 2, must fill one sampling block, so a tube count and the block size
// can only change together.
TEST(ProfileLayout, LysimetersOneAndFourHaveTwoTubesTheOthersThree) {
    EXPECT_EQ(TubeCount(1) + TubeCount(2) + TubeCount(3) + TubeCount(4), kSamplingBlock);
    EXPECT_EQ(TubeCount(1), 2);
    EXPECT_EQ(TubeCount(3), 3);
}

TEST(DayFields, EachLysimeterReadsItsOwnFieldsAndAllShareThePrecipitation) {
    DailyRecord record;
    record.rain(123);
    record.drain(2, 4567).level(2, 151).pointer(2, 30);
    record.drain(3, 99).level(3, 200);
    // Pointer 0 is a real record number, so it still means a sampling; only a blank pointer means
    // none.
    record.level(4, 0).flag(4, 'X').pointer(4, 0);
    const ShortString<fields::kDailyRecordSize> SREC(record.text());
    struct Case {
        int lysimeter;
        double DRAIN;
        bool PEILDAG;
        int32_t PEILB;
        bool sampled;
    };
    // PEILB is the level minus 125: 151 gives 26 and 200 gives 75. On a day without a level it is
    // 0.
    const Case cases[] = {
        {1, 0, false, 0, false},  // flag 9 and blank fields
        {2, 4567, true, 26, true},
        {3, 99, true, 75, false},
        {4, 0, true, -125, true},  // a flag other than 9 counts; a level of 0 lies 125 cm below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lysimeter);
        const DayFields day = DecodeDay(SREC, fields::LysimeterPos(c.lysimeter));
        EXPECT_EQ(day.RCAS, 123);
        EXPECT_EQ(day.DRAIN, c.DRAIN);
        EXPECT_EQ(day.PEILDAG, c.PEILDAG);
        EXPECT_EQ(day.PEILB, c.PEILB);
        EXPECT_EQ(day.sampled, c.sampled);
    }
}

// One sampling block of ten profile records; lysimeter 2's tubes A, B, C are records 2 to 4
// and lysimeter 1's A and B records 0 and 1.
std::vector<ProfileRecord> SamplingBlock() {
    std::vector<ProfileRecord> block(kSamplingBlock);
    block[0].reading(0, 100).reading(1, 200);
    block[1].reading(0, 300);
    block[2].reading(0, 250).reading(1, 250).reading(3, -5);
    block[3].reading(1, -10).reading(4, " 85 ");  // a blank after the digits: no reading
    block[4].reading(0, 260).reading(4, "0085");
    return block;
}

// Members are built in the order declared, so dir_ makes the scratch directory current before the
// constructor body writes the file there by name. They are destroyed in reverse, so FV_ goes
// before the directory is removed.
class ProfileReadings : public testing::Test {
protected:
    ProfileReadings() {
        testing_support::WriteFile(kProfileFileName, viewer_tests::Concatenate(SamplingBlock()));
        FV_.open(kProfileFileName, kProfileRecordSize);
    }
    records::ProfileTable Read(int32_t first, int lysimeter) {
        return records::ReadProfileReadings(FV_, first, LysimeterPos(lysimeter), record_);
    }
    testing_support::ScopedWorkDir dir_;
    RecordFile FV_;
    char record_[kProfileRecordSize] = {};
};

// Row 0 of the table counts the readings above zero, rows 1 to 3 are tubes A to C and row 4 is the
// mean. Depth 0 gives (250 + 0 + 260) / 2 = 255, depth 1 gives (250 - 10 + 0) / 1 = 240.
TEST_F(ProfileReadings, TheMeanDividesTheSumOfAllTubesByTheReadingsAboveZero) {
    const records::ProfileTable AV = Read(2, 2);
    struct Depth {
        int k;
        double count, A, B, C, mean;
    };
    const Depth depths[] = {
        {0, 2, 250, 0, 260, 255},   // B blank
        {1, 1, 250, -10, 0, 240},   // a negative reading is summed but not counted
        {2, 0, 0, 0, 0, 0},         // nothing anywhere
        {3, 0, -5, 0, 0, -5},       // no reading above 0: the sum stays
        {4, 1, 0, 0, 85, 85},       // " 85 " does not convert, "0085" does
    };
    for (const Depth& d : depths) {
        SCOPED_TRACE(d.k);
        EXPECT_EQ(AV[0][d.k], d.count);
        EXPECT_EQ(AV[1][d.k], d.A);
        EXPECT_EQ(AV[2][d.k], d.B);
        EXPECT_EQ(AV[3][d.k], d.C);
        EXPECT_EQ(AV[4][d.k], d.mean);
    }
    EXPECT_EQ(std::string(record_, sizeof record_), SamplingBlock()[4].text()) << "the last tube read";
    EXPECT_EQ(FV_.position(), 5);
}

// Depth 0 averages (100 + 300) / 2 = 200; at depth 1 only tube A counts. The final position shows
// that record 2, which belongs to lysimeter 2, was not read.
TEST_F(ProfileReadings, ALysimeterWithTwoTubesReadsTwoRecordsAndLeavesTubeCEmpty) {
    const records::ProfileTable AV = Read(0, 1);
    EXPECT_EQ(AV[1][0], 100);
    EXPECT_EQ(AV[2][0], 300);
    EXPECT_EQ(AV[4][0], 200);
    EXPECT_EQ(AV[4][1], 200);
    for (int k = 0; k < kReadings; ++k) EXPECT_EQ(AV[3][k], 0) << k;
    EXPECT_EQ(FV_.position(), 2);
}

TEST_F(ProfileReadings, APointerWhoseTubeRecordsDoNotAllExistIsTheFilesRunTimeError) {
    struct Case {
        int32_t first;
        int lysimeter;
        int error;
    };
    // The last record is number 9: two tubes from 8 end there, three would need record 10.
    const Case cases[] = {
        {8, 1, 0},    // records 8 and 9: the last two
        {8, 2, 100},  // a third tube record past the end
        {10, 1, 100},
        {-1, 1, 22},  // before the first record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(RunErrorCode([&] { Read(c.first, c.lysimeter); }), c.error);
    }
}

// Only failed conversions become 0; -3 converts and is passed on unchanged, with no range check at
// this step.
TEST(ProfilePointer, IsTheLysimetersOwnFieldAndAFieldThatDoesNotConvertLeadsToRecordZero) {
    DailyRecord record;
    record.pointer(1, 12).pointer(2, "    x").pointer(3, "12   ").pointer(4, "   -3");
    const int32_t expected[] = {12, 0, 0, -3};
    for (int l = 1; l <= 4; ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(records::ProfilePointer(record.text(), LysimeterPos(l)), expected[l - 1]);
    }
}

}  // namespace
