/*
 * Tests the synthetic sample data set, held in memory by Sample() and written to disk by the
 * drelmiks-sample program. One group compares bytes: two runs of the program, the in-memory set
 * and the stored fingerprints must agree. The other group reads the set as a user would, through
 * the data checker, the ported data module and direct cuts of fixed-width fields. Daily records
 * are numbered from 0 at 1 January 1963, and a pointer field in them leads to the profile records
 * of a sampling.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "data_check.h"
#include "sample_data.h"
#include "tool_tests.h"
#include "sample_fingerprint.h"
#include "files.h"
#include "ProgramContext.h"
#include "UNTVOCH0.h"
#include "headless.h"
#include "fields.h"

namespace {

using namespace fields;
using testing_support::ReadFile;
using testing_support::ScopedWorkDir;

using tool_tests::Sample;

// Record r counts from 0. The view points into the static set behind Sample(), so it stays valid
// after the call.
std::string_view Daily(int64_t r) {
    return std::string_view(Sample().daily).substr(std::size_t(r) * kDailyRecordSize, kDailyRecordSize);
}
std::string_view Profile(int64_t r) {
    return std::string_view(Sample().profiles)
        .substr(std::size_t(r) * kProfileRecordSize, kProfileRecordSize);
}
// Field positions count from 1, as in the record layout: position 1 is index 0. Code that indexes
// a record directly must subtract the 1 itself.
std::string_view Cut(std::string_view record, int pos, int width) {
    return record.substr(std::size_t(pos - 1), std::size_t(width));
}

// 1 January 1963 to 31 December 1971: 9 x 365 = 3285 days, plus the leap days of 1964 and 1968.
constexpr int64_t kDays = 3287;

// The path goes to the shell unquoted, so it must hold no spaces or shell characters. A result of
// 0 means the program ran and succeeded.
int RunSample(const std::filesystem::path& dir) {
    const std::string command = std::string(DRELMIKS_BUILD_DIR "/drelmiks-sample ") + dir.string();
    return std::system(command.c_str());
}

TEST(SampleData, TheProgramWritesTheSameBytesOnEveryRun) {
    ScopedWorkDir dir;
    ASSERT_EQ(RunSample("one"), 0);
    ASSERT_EQ(RunSample("two"), 0);
    const std::string daily = ReadFile("one/DRELMIKS.WN1");
    const std::string profiles = ReadFile("one/DRELMIKS.WN2");
    EXPECT_EQ(daily.size(), std::size_t(kDays * kDailyRecordSize));
    EXPECT_EQ(profiles.size() % (kSamplingBlock * kProfileRecordSize), 0u);
    EXPECT_EQ(daily, ReadFile("two/DRELMIKS.WN1"));
    EXPECT_EQ(profiles, ReadFile("two/DRELMIKS.WN2"));
    EXPECT_EQ(daily, Sample().daily);
    EXPECT_EQ(profiles, Sample().profiles);
}

// The tables tool knows the sample by its fingerprint alone: a generator that writes other bytes
// must come with new numbers there.
TEST(SampleData, TheGeneratorsOutputHasTheFingerprintTheTablesToolKnowsItBy) {
    const auto print = [](const std::string& bytes) {
        return sample::FileFingerprint{int64_t(bytes.size()), sample::Fnv1a(bytes)};
    };
    EXPECT_EQ(print(Sample().daily), sample::kDailyFingerprint);
    EXPECT_EQ(print(Sample().profiles), sample::kProfileFingerprint);
}

// The hash is 64-bit FNV-1a, and a file hashed a block at a time hashes as a whole.
TEST(SampleData, TheFingerprintsHashIsFnv1aOverAnySplitOfTheBytes) {
    EXPECT_EQ(sample::Fnv1a(""), 0xCBF29CE484222325ull);
    EXPECT_EQ(sample::Fnv1a("a"), 0xAF63DC4C8601EC8Cull);
    EXPECT_EQ(sample::Fnv1a("foobar"), 0x85944171F73967E8ull);
    const std::string_view bytes(Sample().profiles);
    // The hash of the first part is the starting state for the second. Splits at 0 and at the full
    // size cover an empty part on either side.
    for (const std::size_t split : {std::size_t(0), std::size_t(1), std::size_t(91), bytes.size() - 1, bytes.size()})
        EXPECT_EQ(sample::Fnv1a(bytes.substr(split), sample::Fnv1a(bytes.substr(0, split))), sample::Fnv1a(bytes))
            << "split at " << split;
}

TEST(SampleData, ChecksClean) {
    BytesSource daily(Sample().daily), profiles(Sample().profiles);
    CheckDataSet(daily, profiles, [](const Finding& f) { ADD_FAILURE() << FormatFinding(f); });
}

TEST(SampleData, TheDataModuleFindsEveryDayFrom1January1963To31December1971) {
    ScopedWorkDir dir;
    std::filesystem::copy(DRELMIKS_SAMPLE_DIR "/DRELMIKS.WN1", UNTVOCH0::NAAMVOBAL);
    std::filesystem::copy(DRELMIKS_SAMPLE_DIR "/DRELMIKS.WN2", UNTVOCH0::NAAMVOCHT);
    {
        ProgramContext program(std::make_unique<HeadlessBackend>());
        program.openData();
        // The last record number, not a count: records run from 0 to 3286.
        EXPECT_EQ(program.state.data.XRECNR, kDays - 1);
    }

    struct Day {
        int64_t record;
        std::string_view month, day, weekday;
    };
    // Record 1461 follows 365 + 366 + 365 + 365 days, so it is 1 January 1967; 31 + 28 days later,
    // 1520 is 1 March. On the two January firsts the label holds the year instead of a month name.
    for (const Day& d : {Day{0, "1963", "01", "DI"}, Day{1461, "1967", "01", "ZO"},
                         Day{1520, "MRT ", "01", "WO"}, Day{kDays - 1, "DEC ", "31", "VR"}}) {
        const std::string_view r = Daily(d.record);
        EXPECT_EQ(Cut(r, kMonthLabel, kMonthLabelWidth), d.month) << d.record;
        EXPECT_EQ(Cut(r, kDayOfMonth, kDayOfMonthWidth), d.day) << d.record;
        EXPECT_EQ(Cut(r, kWeekday, kWeekdayWidth), d.weekday) << d.record;
    }
}

TEST(SampleData, EveryYearHasBetween750And850MillimetresOfPrecipitationWithStarredDays) {
    std::map<std::string, int> tenths;
    std::map<char, int> codes;
    for (int64_t r = 0; r < kDays; ++r) {
        // Sums are in tenths of a millimetre, so 750 mm is 7500. The first four characters of a
        // record are its year.
        tenths[std::string(Daily(r).substr(0, 4))] +=
            std::stoi(std::string(Cut(Daily(r), kPrecipitation, 4)));
        ++codes[Daily(r)[kPrecipitationCode - 1]];
    }
    EXPECT_EQ(tenths.size(), 9u);
    for (const auto& [year, total] : tenths) {
        EXPECT_GE(total, 7500) << year;
        EXPECT_LE(total, 8500) << year;
    }
    // A code that did not occur is inserted here as 0, so the sum is still defined.
    EXPECT_GT(codes['5'] + codes['6'] + codes['7'], 50);
}

TEST(SampleData, LevelsAreReadOnWorkingDaysAndStandAtOrAboveTheContainerBottom) {
    int above = 0, readings = 0;
    for (int64_t r = 0; r < kDays; ++r) {
        const bool weekend = Cut(Daily(r), kWeekday, 2) == "ZA" || Cut(Daily(r), kWeekday, 2) == "ZO";
        for (int l = 1; l <= 4; ++l) {
            const int pos = LysimeterPos(l);
            // Checks both directions: the flag is 9 on Saturdays and Sundays (ZA, ZO) and on no
            // other day.
            ASSERT_EQ(Daily(r)[std::size_t(pos + kLevelFlagOffset - 1)] == '9', weekend) << r;
            if (weekend) continue;
            const int level = std::stoi(std::string(Cut(Daily(r), pos + kLevelOffset, kLevelWidth)));
            EXPECT_GE(level, kContainerBottomLevel) << r;
            ++readings;
            if (level > 150) ++above;  // free water above the gutter
        }
    }
    EXPECT_GT(above, 100);
    EXPECT_LT(above, readings / 2);
}

TEST(SampleData, ProfilesAreTakenTwiceAMonthAndEveryDefaultPlateShowsSeveral) {
    // Five blanks mean no sampling that day, so counting filled pointers counts samplings.
    int samplings = 0;
    for (int64_t r = 0; r < kDays; ++r)
        if (Cut(Daily(r), LysimeterPos(3) + kPointerOffset, kPointerWidth) != "     ") ++samplings;
    EXPECT_EQ(samplings, 9 * 24);
    // A 93-day window from 1 January to 3 April 1967. At two samplings a month about six fall
    // inside; the bound of 5 leaves room for where they land.
    int inWindow = 0;
    for (int64_t r = 1461; r < 1461 + 93; ++r)
        if (Cut(Daily(r), LysimeterPos(3) + kPointerOffset, kPointerWidth) != "     ") ++inWindow;
    EXPECT_GE(inWindow, 5);
}

TEST(SampleData, TubeCOfLysimetersTwoAndThreeIsBlankBeforeJuly1966) {
    for (int64_t r = 0; r < kDays; ++r) {
        const std::string_view pointer = Cut(Daily(r), LysimeterPos(2) + kPointerOffset, kPointerWidth);
        if (pointer == "     ") continue;
        // The pointer is the 0-based number of the first profile record of a sampling; tube C is
        // two records further on.
        const std::string_view tubeC = Profile(std::stoi(std::string(pointer)) + 2);
        // Year and day of the year compare correctly as text because their width is fixed. January
        // to June 1966 has 181 days, so day 182 is 1 July.
        const bool installed = Daily(r).substr(0, 7) >= "1966182";  // 1 July 1966
        // Text from index 16 onwards must be present exactly when the tube is installed; one that
        // is blank too late or filled too early fails.
        EXPECT_EQ(tubeC.find_first_not_of(' ', 16) != std::string_view::npos, installed) << r;
    }
}

TEST(SampleData, ReadingsLieBetween100And450PerMille) {
    int low = 0, count = 0;
    for (std::size_t p = 0; p < Sample().profiles.size() / kProfileRecordSize; ++p) {
        for (int k = 0; k < kReadings; ++k) {
            const std::string field(Cut(Profile(int64_t(p)), ReadingPos(k), kReadingWidth));
            if (field == "    ") continue;
            const int reading = std::stoi(field);
            EXPECT_GE(reading, 100);
            EXPECT_LE(reading, 450);
            low += reading < 150;
            ++count;
        }
    }
    // Fewer than one reading in twenty may lie below 150. With no readings at all this fails too,
    // since 0 is not less than 0.
    EXPECT_LT(low, count / 20);
}

}  // namespace
