/*
 * Holds the words, the SVG and the yearly table made from monthly overview records to exact text
 * and sums. The cases start from one hand-filled March 1967, copied and altered where they need
 * another month, a gap in the levels or sampling days, so the expected numbers can be worked out
 * from it by hand. The scale rounding is tested on plain numbers. No program is run and no data
 * file is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "overview_svg.h"
#include "overview_words.h"
#include "overview_years.h"

namespace {

// Fills only index 2, which callers ask for as lysimeter 3. Its free-water sum of 16.8 cm over 2
// level days is the mean of 8.4 cm in the expected words; changing a value here moves texts in
// several tests.
records::MonthOverview March1967() {
    records::MonthOverview month;
    month.year = 1967;
    month.month = 3;
    month.days = 31;
    month.precipitationMm = 42.3;
    auto& third = month.lysimeters[2];
    third.drainMm = 12.1;
    third.freeWaterSumCm = 16.8;
    third.levelDays = 2;
    return month;
}

struct Said {
    int16_t language;
    const char* words;
};

class MonthWordsIn : public testing::TestWithParam<Said> {};

TEST_P(MonthWordsIn, NameTheMonthAndItsValuesInTheLanguage) {
    EXPECT_EQ(MonthWords(March1967(), GetParam().language, 3), GetParam().words);
}

// Languages 1 and 3 write a decimal comma, language 2 a point.
INSTANTIATE_TEST_SUITE_P(
    Languages, MonthWordsIn,
    testing::Values(Said{1, "maart 1967: neerslag 42,3 mm, drainage 12,1 mm, vrij water 8,4 cm"},
                    Said{2, "March 1967: precipitation 42.3 mm, drain 12.1 mm, free water 8.4 cm"},
                    Said{3, "März 1967: Niederschlag 42,3 mm, Drainage 12,1 mm, freies Wasser 8,4 cm"}));

// Asks for lysimeter 1, which has neither drain nor level days: the drain reads 0.0, but the free
// water must be reported as absent, as there is no day to divide by.
TEST(MonthWords, SayTheSamplingDaysTheDaysThatDoNotReadAndAMonthWithoutALevel) {
    records::MonthOverview month = March1967();
    auto& first = month.lysimeters[0];
    first.sampled = {7, 21};
    first.unreadableDays = 2;
    EXPECT_EQ(MonthWords(month, 2, 1),
              "March 1967: precipitation 42.3 mm, drain 0.0 mm, no free-water reading; sampled on day 7, 21; "
              "2 days do not read");
    // A single unreadable day takes the singular, and without sampling days their whole clause
    // goes.
    first.unreadableDays = 1;
    first.sampled.clear();
    EXPECT_EQ(MonthWords(month, 1, 1),
              "maart 1967: neerslag 42,3 mm, drainage 0,0 mm, geen waterstand; 1 dag onleesbaar");
}

TEST(OverviewSvg, HoldsAGroupWithItsTitleForEachMonthAndEscapesNothingItNeedsNot) {
    records::Overview overview;
    overview.months = {March1967(), March1967()};
    overview.months[1].month = 4;
    const std::string svg = OverviewSvg(overview, 2, 3);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<g class=\"month\" data-month=\"1967-03\">\n<title>March 1967: precipitation 42.3 mm"),
              std::string::npos);
    EXPECT_NE(svg.find("data-month=\"1967-04\">\n<title>April 1967:"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(OverviewLayout, ScalesEndAtTheLargestValueRoundedUpToTheirStep) {
    using overview_layout::ScaleTop;
    EXPECT_EQ(ScaleTop(0, 50), 50);
    EXPECT_EQ(ScaleTop(-3, 10), 10);
    // A value already on a step stays there, while 50.01 goes up to 100. Zero, negative and
    // infinite values fall back to one step.
    EXPECT_EQ(ScaleTop(50, 50), 50);
    EXPECT_EQ(ScaleTop(50.01, 50), 100);
    EXPECT_EQ(ScaleTop(1.0 / 0.0, 10), 10);
}

TEST(SumsByYear, AddTheMonthsOfEachYearAndTakeTheMeanFreeWaterOverTheDaysWithALevel) {
    records::Overview overview;
    overview.months = {March1967(), March1967(), March1967()};
    overview.months[1].month = 12;
    auto& december = overview.months[1].lysimeters[2];
    december.freeWaterSumCm = 10.0;  // one more day at 10.0 cm: (16.8 + 10.0) / 3
    december.levelDays = 1;
    december.sampled = {3, 17};
    december.unreadableDays = 2;
    overview.months[2].year = 1968;
    overview.months[2].month = 1;
    // The sum of 16.8 stays in place, so the missing mean for 1968 must come from the count of
    // level days.
    overview.months[2].lysimeters[2].levelDays = 0;

    const std::vector<YearSums> years = SumsByYear(overview, 3);
    ASSERT_EQ(years.size(), 2u);
    EXPECT_EQ(years[0].year, 1967);
    // March and December 1967 hold the same copied sums: 2 x 42.3 and 2 x 12.1.
    EXPECT_DOUBLE_EQ(years[0].precipitationMm, 84.6);
    EXPECT_DOUBLE_EQ(years[0].drainMm, 24.2);
    ASSERT_TRUE(years[0].meanFreeWaterCm);
    EXPECT_DOUBLE_EQ(*years[0].meanFreeWaterCm, 26.8 / 3);
    EXPECT_EQ(years[0].sampledDays, 2);
    EXPECT_EQ(years[0].unreadableDays, 2);
    EXPECT_EQ(years[1].year, 1968);
    EXPECT_FALSE(years[1].meanFreeWaterCm) << "a year without a level reading has no mean";

    const std::string table = YearsTableHtml(overview, 3, 3);
    EXPECT_NE(table.find("<caption>Je Jahr: Niederschlag und Lysimeter 3</caption>"), std::string::npos);
    EXPECT_NE(table.find("<th scope=\"col\">Jahr</th><th scope=\"col\">Niederschlag (mm)</th>"), std::string::npos);
    // The mean 26.8 / 3 = 8.93 is shown as 8,9; a year without a mean gets a dash instead of a
    // number.
    EXPECT_NE(table.find("<tr><th scope=\"row\">1967</th><td>84,6</td><td>24,2</td><td>8,9</td><td>2</td><td>2</td></tr>"),
              std::string::npos);
    EXPECT_NE(table.find("<tr><th scope=\"row\">1968</th><td>42,3</td><td>12,1</td><td>&#8211;</td>"), std::string::npos);
}

}  // namespace
