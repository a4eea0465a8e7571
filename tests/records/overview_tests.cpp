/*
 * Feeds daily records built in memory through ComputeOverview and checks the monthly totals it
 * returns. CleanDays supplies a run of days without findings, a test alters a few of them, and
 * OverviewOf joins the records into byte sources for the computation. The last test uses a daily
 * source that fails instead, to check how a read error is reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "civil_date.h"
#include "data_source.h"
#include "overview.h"
#include "records.h"

namespace {

using records::ComputeOverview;
using records::Overview;
using viewer_tests::Concatenate;
using viewer_tests::DailyRecord;
using viewer_tests::ProfileRecord;

// date.weekday indexes this, so it must run from 0 for Monday to 6 for Sunday: 1 January 1963, a
// Tuesday, gets DI.
constexpr const char* kWeekdays[7] = {"MA", "DI", "WO", "DO", "VR", "ZA", "ZO"};

// Days from 1 January 1963 whose every field reads: no rain, no drain, no level, no sampling.
std::vector<DailyRecord> CleanDays(int count) {
    std::vector<DailyRecord> days;
    for (int n = 0; n < count; ++n) {
        const calendar::CivilDate date = calendar::DateOfRecord(n);
        DailyRecord day;
        day.month(std::to_string(date.year)).day(date.day).weekday(kWeekdays[date.weekday]).rain(0).code('0');
        // A blank field does not convert to a number, hence the written zeros for rain and drain.
        // Level and pointer can stay blank, since flag 9 means no level and a blank pointer no
        // sampling.
        for (int l = 1; l <= 4; ++l) day.drain(l, 0).flag(l, '9');
        days.push_back(day);
    }
    return days;
}

Overview OverviewOf(const std::vector<DailyRecord>& days) {
    // The joined strings are named variables so that they outlive the sources made from them.
    const std::string daily = Concatenate(days);
    const std::string profiles = Concatenate(std::vector<ProfileRecord>(10, ProfileRecord().all(90)));
    BytesSource dailySource(daily), profileSource(profiles);
    return ComputeOverview(dailySource, profileSource);
}

// Indexes count from 0: days[14] is 15 January, days[32] is 2 February and lysimeters[1] is
// lysimeter 2. Rain adds 12 + 3 = 15 tenths, or 1.5 mm. The levels give 130 - 125 = 5 and 127 -
// 125 = 2 cm, and their mean is taken over the two days with a level, not over the month: 3.5.
TEST(Overview, SumsTheDaysOfEachCalendarMonth) {
    std::vector<DailyRecord> days = CleanDays(40);  // January 1963 and nine days of February
    days[4].rain(12);      // tenths of a millimetre
    days[19].rain(3);
    days[32].rain(100);
    days[2].drain(2, 250);  // hundredths of a millimetre
    days[9].level(1, 130);  // 5 cm of free water
    days[10].level(1, 127);
    days[14].pointer(3, 0);
    const Overview overview = OverviewOf(days);
    ASSERT_EQ(overview.months.size(), 2u);
    EXPECT_EQ(overview.unreadFile, nullptr);

    const auto& january = overview.months[0];
    EXPECT_EQ(january.year, 1963);
    EXPECT_EQ(january.month, 1);
    EXPECT_EQ(january.firstRecord, 0);
    EXPECT_EQ(january.days, 31);
    EXPECT_DOUBLE_EQ(january.precipitationMm, 1.5);
    EXPECT_DOUBLE_EQ(january.lysimeters[1].drainMm, 2.5);
    EXPECT_DOUBLE_EQ(january.lysimeters[0].drainMm, 0);
    ASSERT_TRUE(january.lysimeters[0].meanFreeWaterCm());
    EXPECT_DOUBLE_EQ(*january.lysimeters[0].meanFreeWaterCm(), 3.5);
    EXPECT_FALSE(january.lysimeters[1].meanFreeWaterCm()) << "no level reading that month";
    EXPECT_EQ(january.lysimeters[2].sampled, std::vector<int>{15});
    EXPECT_TRUE(january.lysimeters[0].sampled.empty());
    EXPECT_EQ(january.unreadableDays, 0);

    const auto& february = overview.months[1];
    EXPECT_EQ(february.month, 2);
    EXPECT_EQ(february.firstRecord, 31);
    EXPECT_EQ(february.days, 9);
    EXPECT_DOUBLE_EQ(february.precipitationMm, 10.0);
    EXPECT_FALSE(february.lysimeters[0].meanFreeWaterCm());
}

// The month's own count takes the day with unreadable precipitation, while a drain or pointer
// finding goes to its lysimeter alone. The rain day counts for the lysimeters too, so lysimeter 2
// has 1 + 2 = 3.
TEST(Overview, CountsEachDayWhoseFieldsDoNotReadOnceAndReadsThemAsThePlateDoes) {
    std::vector<DailyRecord> days = CleanDays(40);
    days[2].rain("12 ");      // a blank after the digits: reads as 0, for every lysimeter
    days[3].drain(2, "1.5 ");  // lysimeter 2 only
    days[5].drain(2, "x").pointer(2, "1 2");  // two fields of lysimeter 2 that do not read
    days[35].drain(4, "-5");   // negative: read as it stands, and counted
    const Overview overview = OverviewOf(days);
    ASSERT_EQ(overview.months.size(), 2u);
    const auto& january = overview.months[0];
    EXPECT_DOUBLE_EQ(january.precipitationMm, 0);
    EXPECT_EQ(january.unreadableDays, 1);
    EXPECT_EQ(january.lysimeters[0].unreadableDays, 1);
    EXPECT_EQ(january.lysimeters[1].unreadableDays, 3) << "days 3, 4 and 6; day 6 has two findings";
    EXPECT_EQ(january.lysimeters[3].unreadableDays, 1);
    EXPECT_EQ(january.lysimeters[1].sampled, std::vector<int>{6}) << "a pointer that is not blank is a sampling";
    const auto& february = overview.months[1];
    EXPECT_EQ(february.unreadableDays, 0);
    EXPECT_EQ(february.lysimeters[3].unreadableDays, 1);
    EXPECT_DOUBLE_EQ(february.lysimeters[3].drainMm, -0.05);
}

TEST(Overview, KeepsTheMonthsReadBeforeAFileThatCannotBeRead) {
    class Failing final : public DataSource {
    public:
        // A size above zero promises data, but the first read already fails, so no month is
        // gathered and the list stays empty.
        int64_t size() const override { return 81 * 400; }
        bool readAt(int64_t, char*, std::size_t, std::string& problem) override {
            problem = "input/output error";
            return false;
        }
    };
    Failing daily;
    BytesSource profiles("");
    const Overview overview = ComputeOverview(daily, profiles, 81 * 100);
    EXPECT_STREQ(overview.unreadFile, "DRELMIKS.WN1");
    EXPECT_EQ(overview.readProblem, "input/output error");
    EXPECT_TRUE(overview.months.empty());
}

}  // namespace
