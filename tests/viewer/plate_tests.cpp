// The water-balance plate, drawn from crafted records and checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "UNTGRAPHICS.h"
#include "WinGraph.h"
#include "keys.h"
#include "error_code.h"
#include "image_compare.h"
#include "GEEFPROFIEL.h"
#include "IntText.h"
#include "KEUZE.h"
#include "MAAKPLAAT.h"
#include "surface_correction.h"
#include "UNTVOCH0.h"
#include "day_fields.h"
#include "day_positions.h"
#include "fields.h"
#include "plate_geometry.h"
#include "viewer_fixture.h"

namespace viewer_tests {
namespace {

using namespace UNTVOCH1;
using records::DayFields;
using records::DecodeDay;

// Positions the plate computes from its geometry are written out below as worked numbers
// (the surface line at y 135, the lowest line at 445, a bar's end), so that the tests check
// the arithmetic and not only that the drawing uses its own constants.

class Plate : public ViewerTest {};

TEST_F(Plate, TheFrameHasItsAxesTicksLabelsAndCaptionsInPlace) {
    Open(Days(100));  // blank days: bars of height 0 on the base lines and nothing else
    MAAKPLAAT(v_);
    // The picture is copied here because the frame below is drawn on the same screen; the second
    // Image() call at the end then reads the hand-drawn one for comparison.
    const PaletteImage plate = Image();

    // The same frame, drawn from its coordinates: the tick rows worked out by hand.
    const int rainTicks[] = {95, 80, 65, 50, 35};      // 15 px per 10 mm, upwards
    const int drainTicks[] = {385, 400, 415, 430, 445};  // 15 px per 10 mm, downwards
    // Both lower scales share rows 385 to 445 but run against each other: 40 mm of drain lies on
    // the row of 0 cm of water, and 25 cm (5 steps of 12 rows) on the row of no drain.
    const int waterTicks[] = {445, 433, 421, 409, 397, 385};  // 12 px per 5 cm, upwards
    const char* const tens[] = {"  0", " 10", " 20", " 30", " 40"};
    const char* const fives[] = {"  0", "  5", " 10", " 15", " 20", " 25"};
    UNTGRAPHICS::GRSCHERM(Yellow, Blue);
    SetLineStyle(SolidLn, 0, 1);
    OutTextXY(kLysimeterTitleX, kTitleY, "LYSIMETER-1");
    OutTextXY(kTubeTitleX, kTitleY, "TUBE-A");
    const int lines[] = {Y0, kDayBandBottomY, kContainerBottomY, 445};
    for (int y : lines) Line(kFirstDayX, y, kPlateRightX, y);
    for (int i = 0; i < 5; ++i) {
        Line(kLeftTickX1, rainTicks[i], kLeftTickX2, rainTicks[i]);
        OutTextXY(kLeftLabelX, rainTicks[i] - kTickLabelRise, tens[i]);
        Line(kLeftTickX1, drainTicks[i], kLeftTickX2, drainTicks[i]);
        OutTextXY(kLeftLabelX, drainTicks[i] - kTickLabelRise, tens[i]);
    }
    for (int i = 0; i < 6; ++i) {
        Line(kRightTickX1, waterTicks[i], kRightTickX2, waterTicks[i]);
        OutTextXY(kRightLabelX, waterTicks[i] - kTickLabelRise, fives[i]);
    }
    OutTextXY(kLeftLabelX, 18, "(mm) precipitation");
    OutTextXY(kLeftLabelX, 131, "surface");
    OutTextXY(kLeftLabelX, 356, "gutter");
    OutTextXY(kLeftLabelX, 453, "(mm) drain");
    OutTextXY(kWaterCaptionX, kWaterCaptionY, " free bottom water (cm)");
    EXPECT_TRUE(testing_support::ImagesMatch("plate-frame", plate, Image()));
}

TEST_F(Plate, AHandWrittenRecordIsCutAtItsFixedPositionsAndItsUnreadCharactersDoNothing) {
    // Lysimeter 2 selected. Positions 1-7, 14, 26, 31, 36 and 41 and the other lysimeters'
    // fields hold digits that would show if a field were cut one character wider or shifted.
    const std::string written = std::string("1234567") + "MRT." + "01" + "9" + "ZO" + "  12" + "6" +
                                "9999" + "9" + " 700" + "9" + "9999" + "9" + "9999" + "9" +  //
                                "9999" + "9" + " 151" + "X" + "9999" + "9" + "9999" + "9" +  //
                                "   10" + "    x" + "   10" + "   10";
    ASSERT_EQ(written.size(), 81u);
    auto days = Days(200);
    days[192].month("MRT.").day(1).weekday("ZO").rain(12).code('6').drain(2, 700).level(2, 151).flag(2, 'X')
        .pointer(2, "x");
    std::string file = Concatenate(days);
    // Records are 81 bytes long and follow each other without separators, so record 92 starts at
    // byte 92 * 81. A window holds 93 days: record 92 ends the one starting at 0 and record 192
    // the one starting at 100, which puts both versions of the day in the same column.
    file.replace(92 * 81, 81, written);
    OpenBytes(file, std::vector<ProfileRecord>(20));
    Program().data.LYSIM = 2;
    Program().data.RECNR = 100;  // the same day built field by field ends this window
    MAAKPLAAT(v_);
    const PaletteImage fromBuilt = Image();
    Program().data.RECNR = 0;  // the hand-written day ends this one
    SetLineStyle(SolidLn, 0, 1);  // as the command bar leaves it between plates
    MAAKPLAAT(v_);

    // The last day drawn is the record read last, decoded and placed as the plate drew it.
    ASSERT_EQ(Program().data.SREC.view(), written);
    const DayFields day = DecodeDay(written, fields::LysimeterPos(2));
    const DayPositions at = DayPositionsOf(day, v_.YY0);
    EXPECT_EQ(day.RCAS, 12);
    EXPECT_EQ(day.DRAIN, 700);
    EXPECT_TRUE(day.PEILDAG) << "any flag but 9 means observed";
    // The level is the reading less 125: 151 - 125 = 26.
    EXPECT_EQ(day.PEILB, 26);
    // The pixel ends follow from the fields: 12 tenths of rain are 1.8 pixels, rounded to 2, so 95
    // - 2 = 93. A drain of 7 mm is 10.5 pixels, which ends at 385 + 11 = 396. The level of 26 cm
    // lies 62.4 pixels above 441, at 378.6, rounded to 379.
    EXPECT_EQ(at.YRC, 93);
    EXPECT_EQ(at.YDR, 396);
    EXPECT_EQ(at.YPB, 379);
    EXPECT_EQ(Program().data.RECNRV, 0) << "a lone non-blank character: a profile, from record 0";
    EXPECT_TRUE(testing_support::ImagesMatch("hand-written-record", Image(), fromBuilt));
}

TEST(IntText, RightAlignsTheDecimalDigitsInTheWidthAndNeverCutsThem) {
    struct Case {
        int64_t value;
        int width;
        const char* text;
    };
    // The width is a minimum: 1234 keeps its four digits in a width of 3, and the sign counts as a
    // character, as in " -5". INT64_MIN is the edge case for the sign, as its positive counterpart
    // does not fit in an int64_t and cannot be had by negating it.
    const Case cases[] = {
        {0, 3, "  0"}, {40, 3, " 40"}, {358, 3, "358"}, {1234, 3, "1234"}, {-5, 3, " -5"},
        {7, 0, "7"},   {170, 0, "170"}, {INT64_MIN, 0, "-9223372036854775808"},
    };
    for (const Case& c : cases) EXPECT_EQ(IntText(c.value, c.width), c.text) << c.value << " in " << c.width;
}

TEST_F(Plate, TheTitlesNameTheSelectedLysimeterAndTubeAndAChoiceOutsideOneToFourNone) {
    struct Case {
        int16_t lysimeter, tube;
        const char* lysimeterTitle;  // null: none
        const char* tubeTitle;
    };
    // The two choices are judged separately, so an invalid lysimeter leaves the tube's title
    // standing and the other way round. The rows with -32768 and 32767 try the ends of the int16_t
    // range, where arithmetic on the choice before a range check could go wrong.
    const Case cases[] = {
        {1, 1, "LYSIMETER-1", "TUBE-A"},
        {2, 2, "LYSIMETER-2", "TUBE-B"},
        {3, 3, "LYSIMETER-3", "TUBE-C"},
        {4, 4, "LYSIMETER-4", "averaged profile"},
        {0, 5, nullptr, nullptr},
        {5, 0, nullptr, nullptr},
        {-1, 2, nullptr, "TUBE-B"},
        {2, -32768, "LYSIMETER-2", nullptr},
        {32767, 4, nullptr, "averaged profile"},
    };
    Open(Days(93));
    const int titleBottom = kTitleY + 15;  // text size 2: 16 rows
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lysimeter " << c.lysimeter << " tube " << c.tube);
        Program().data.LYSIM = c.lysimeter;
        Program().data.BUIS = c.tube;
        MAAKPLAAT(v_);
        // All cases draw on one screen, so an absent title also shows that the previous plate's
        // title was wiped. The empty area ends one column before the tube's title, which may be
        // present in the same case.
        if (c.lysimeterTitle)
            EXPECT_EQ(TextMismatch(Image(), kLysimeterTitleX, kTitleY, c.lysimeterTitle, kYellow, kBlue), "");
        else
            EXPECT_EQ(CountPixels(Image(), kLysimeterTitleX, kTitleY, kTubeTitleX - 1, titleBottom, kYellow),
                      0);
        if (c.tubeTitle)
            EXPECT_EQ(TextMismatch(Image(), kTubeTitleX, kTitleY, c.tubeTitle, kYellow, kBlue), "");
        else
            EXPECT_EQ(CountPixels(Image(), kTubeTitleX, kTitleY, 639, titleBottom, kYellow), 0);
    }
}

TEST_F(Plate, ALevelFlagOtherThanNineMakesTheLevelCountEvenWhenTheLevelIsBlank) {
    auto days = Days(93);
    days[10].level(1, 150).flag(1, 'A');
    days[92].flag(1, ' ');  // level field blank: 0, that is -125 cm
    Open(days);
    MAAKPLAAT(v_);
    EXPECT_EQ(TextMismatch(Image(), DayX(10), 381, "o", kYellow, kBlue, {kContainerBottomY}), "");
    const DayFields day = DecodeDay(days[92].text(), fields::LysimeterPos(1));
    EXPECT_TRUE(day.PEILDAG);
    EXPECT_EQ(day.PEILB, -125);
    // Level 0 has its mark at 441 and a centimetre takes 2.4 pixels, so -125 cm lies 125 * 2.4 =
    // 300 rows lower, at 741, the same as 381 + 360.
    EXPECT_EQ(DayPositionsOf(day, v_.YY0).YPB, 381 + 360) << "below the window: nothing shows";
    const int last = DayX(92);
    EXPECT_EQ(CountPixels(Image(), last, kDayBandBottomY + 1, last + 7, kContainerBottomY - 1, kYellow), 0);
}

// A reading belongs to its own day only. Reading 140 gives 15 cm and a mark at 441 - 15 * 2.4 =
// 405; the two days after it decode to level 0 and position 0 instead of carrying 15 and 405 on.
TEST_F(Plate, ADayWithoutALevelIsPlacedWithoutAMarkAndTheLastObservedOneKeepsItsOwn) {
    auto days = Days(93);
    days[90].level(1, 140);
    Open(days);
    MAAKPLAAT(v_);
    const DayFields observed = DecodeDay(days[90].text(), fields::LysimeterPos(1));
    EXPECT_TRUE(observed.PEILDAG);
    EXPECT_EQ(observed.PEILB, 15);
    EXPECT_EQ(DayPositionsOf(observed, v_.YY0).YPB, 405);
    EXPECT_EQ(TextMismatch(Image(), DayX(90), 405, "o", kYellow, kBlue), "");
    for (const int later : {91, 92}) {
        SCOPED_TRACE(later);
        const DayFields day = DecodeDay(days[later].text(), fields::LysimeterPos(1));
        EXPECT_FALSE(day.PEILDAG);
        EXPECT_EQ(day.PEILB, 0);
        EXPECT_EQ(DayPositionsOf(day, v_.YY0).YPB, 0);
        // No mark anywhere in the day's column between the day band and the drain panel.
        EXPECT_EQ(CountPixels(Image(), DayX(later), kDayBandBottomY + 1, DayX(later) + 5,
                              kContainerBottomY - 1, kYellow),
                  0);
    }
}

TEST_F(Plate, PrecipitationBarsRiseFromTheBaseLineByHalfEvenRounding) {
    struct Case {
        int tenths;
        int top;  // y of the bar's top row
    };
    // 10 x 0.15 = 1.5 and 30 x 0.15 = 4.5 and 70 x 0.15 = 10.5 are exact halves; 190 x 0.15
    // lies just above 28.5.
    const Case cases[] = {{0, 95}, {10, 93}, {30, 91}, {70, 85}, {190, 66}, {400, 35}};
    auto days = Days(93);
    for (int i = 0; i < 6; ++i) days[10 + 2 * i].rain(cases[i].tenths);
    Open(days);
    MAAKPLAAT(v_);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(cases[i].tenths);
        const int x = DayX(10 + 2 * i), top = cases[i].top;
        // Bars are five columns wide and include the base line's row, hence the + 1: a bar of
        // height 0 still counts 5 pixels, those of the line itself.
        EXPECT_EQ(CountPixels(Image(), x + kBarLeft, top, x + kBarRight, Y0, kYellow), 5 * (Y0 + 1 - top));
        EXPECT_EQ(CountPixels(Image(), x + kBarLeft, 34, x + kBarRight, top - 1, kYellow), 0);
        EXPECT_EQ(CountPixels(Image(), x, 34, x, Y0 - 1, kYellow), 0) << "the first column stays free";
    }
}

TEST_F(Plate, DrainBarsHangFromTheContainerBottomAtOnePointFivePixelsPerMillimetre) {
    struct Case {
        int hundredths;
        int bottom;
    };
    // Drain is in hundredths of a millimetre. Here both halves go to the larger number, unlike the
    // even rounding of precipitation: 7 mm are 10.5 pixels and end 11 below 385, 9 mm are 13.5 and
    // end 14 below. 2667 is 40.005 pixels, which gives 40 and row 425.
    const Case cases[] = {{0, 385}, {700, 396}, {900, 399}, {2667, 425}};
    auto days = Days(93);
    for (int i = 0; i < 4; ++i) days[10 + 2 * i].drain(1, cases[i].hundredths);
    Open(days);
    MAAKPLAAT(v_);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].hundredths);
        const int x = DayX(10 + 2 * i), bottom = cases[i].bottom;
        EXPECT_EQ(CountPixels(Image(), x + kBarLeft, kContainerBottomY, x + kBarRight, bottom, kYellow),
                  5 * (bottom + 1 - kContainerBottomY));
        EXPECT_EQ(CountPixels(Image(), x + kBarLeft, bottom + 1, x + kBarRight, 444, kYellow), 0);
    }
}

// A negative amount must not turn into a bar on its usual side of the base line. The text values
// fill a field of four characters completely, and "-1E3" tries a number written with an exponent.
// The base lines' own rows are left out of the counts, since the frame draws them across every
// day.
TEST_F(Plate, NegativePrecipitationOrDrainDrawsNoBar) {
    auto days = Days(93);
    days[10].rain(-10).drain(1, -700);
    days[12].rain("-200").drain(1, "-1E3");
    Open(days);
    MAAKPLAAT(v_);
    for (int d : {10, 12}) {
        const int x = DayX(d);
        EXPECT_EQ(CountPixels(Image(), x + kBarLeft, 34, x + kBarRight, Y0 - 1, kYellow), 0);
        EXPECT_EQ(CountPixels(Image(), x + kBarLeft, kContainerBottomY + 1, x + kBarRight, 444, kYellow), 0);
    }
}

TEST_F(Plate, LevelReadingsPutCirclesOnTheWaterAxisAndStarsOnTheDepthScale) {
    struct Case {
        int reading;
        const char* mark;
        int top;
    };
    // The mark changes between readings 151 and 152. Up to 26 cm it is a circle on the water axis,
    // 2.4 pixels per centimetre above 441: 25 cm gives 381. At 27 cm it is a star on the other
    // scale, at 354. The positions are the top rows of 8-pixel characters, so level 0 at 441 has
    // its middle on the axis row 445.
    const Case cases[] = {{125, "o", 441}, {150, "o", 381}, {151, "o", 379}, {152, "*", 354}};
    auto days = Days(93);
    for (int i = 0; i < 4; ++i) days[10 + 2 * i].level(1, cases[i].reading);
    Open(days);
    MAAKPLAAT(v_);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].reading);
        EXPECT_EQ(TextMismatch(Image(), DayX(10 + 2 * i), cases[i].top, cases[i].mark, kYellow, kBlue,
                               {kContainerBottomY, 445}),
                  "");
    }
}

TEST_F(Plate, LevelFlagNineDrawsNoMarkWhateverTheLevelHolds) {
    auto days = Days(93);
    // Setting a level also makes the day count as observed, as day 12 shows without a flag of its
    // own. The 9 therefore has to be set after the level; in the other order the level would
    // override it.
    days[10].level(1, 150).flag(1, '9');
    days[12].level(1, 150);
    Open(days);
    MAAKPLAAT(v_);
    EXPECT_EQ(TextMismatch(Image(), DayX(10), 381, " ", kYellow, kBlue, {kContainerBottomY}), "");
    EXPECT_EQ(TextMismatch(Image(), DayX(12), 381, "o", kYellow, kBlue, {kContainerBottomY}), "");
}

// Days 10, 12 and 14 hold values for different lysimeters, so a field taken from a neighbour would
// show in a column of its own. On day 10 only the base line may cross the day's six columns; on
// day 12 the 7 mm bar fills rows 385 to 396, which is 12 rows of 5.
TEST_F(Plate, OnlyTheSelectedLysimetersFieldsAreDrawn) {
    auto days = Days(93);
    days[10].drain(2, 700).level(2, 150);
    days[12].drain(3, 700);
    days[14].level(3, 150);
    Open(days);
    Program().data.LYSIM = 3;
    MAAKPLAAT(v_);
    EXPECT_EQ(CountPixels(Image(), DayX(10), 370, DayX(10) + 5, 444, kYellow), 6) << "row 385 only";
    const int x = DayX(12);
    EXPECT_EQ(CountPixels(Image(), x + kBarLeft, kContainerBottomY, x + kBarRight, 396, kYellow), 5 * 12);
    EXPECT_EQ(TextMismatch(Image(), DayX(14), 381, "o", kYellow, kBlue, {kContainerBottomY}), "");
}

// The weekday is compared with its capitals: "zo" gets no tick, just like another day. For days 22
// and 24 the count stays strictly between the two lines of the band, which cross every column.
TEST_F(Plate, SundaysGetATickInTheDayBand) {
    auto days = Days(93);
    days[20].weekday("ZO");
    days[22].weekday("zo");
    days[24].weekday("MA");
    Open(days);
    MAAKPLAAT(v_);
    const int x = DayX(20) + kDayMiddle;
    EXPECT_EQ(CountPixels(Image(), x, kSundayTickTopY, x, kDayBandBottomY, kYellow), 6);
    EXPECT_EQ(At(x, kSundayTickTopY - 1), kBlue);
    for (int d : {22, 24}) {
        const int middle = DayX(d) + kDayMiddle;
        EXPECT_EQ(CountPixels(Image(), middle, Y0 + 1, middle, kDayBandBottomY - 1, kYellow), 0) << d;
    }
}

TEST_F(Plate, PrecipitationCodesFiveToSevenPutAStarInTheDayBand) {
    // The codes are characters, not numbers: 4 and 8 lie just outside the range on either side,
    // and a blank and a letter must pass as no star without an error.
    const char codes[] = {'4', '5', '6', '7', '8', ' ', 'A'};
    auto days = Days(93);
    for (int i = 0; i < 7; ++i) days[20 + 2 * i].code(codes[i]);
    Open(days);
    MAAKPLAAT(v_);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(codes[i]);
        const bool star = codes[i] >= '5' && codes[i] <= '7';
        EXPECT_EQ(TextMismatch(Image(), DayX(20 + 2 * i), kCodeStarY, star ? "*" : " ", kYellow, kBlue,
                               {kDayBandBottomY}),
                  "");
    }
}

TEST_F(Plate, FirstDaysOfAMonthGetDottedLinesAndTheirMonthLabel) {
    auto days = Days(93);
    days[0].day(1).month("JAN.");
    days[30].day(1).month("FEB ");
    // The second of the month keeps the same month text but must get neither line nor label, since
    // day number 1 alone decides. Its column is checked only from row 47 down because the label of
    // the day before reaches across it.
    days[31].day(2).month("FEB ");
    Open(days);
    MAAKPLAAT(v_);
    for (int d : {0, 30}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(DottedMismatch(Image(), DayX(d), 32, DayX(d), Y0, kYellow, kBlue), "");
        EXPECT_EQ(DottedMismatch(Image(), DayX(d), 388, DayX(d), 445, kYellow, kBlue), "");
        EXPECT_EQ(At(DayX(d), 387), kBlue);
    }
    EXPECT_EQ(TextMismatch(Image(), DayX(30) + kMonthLabelX, 31, "FEB ", kYellow, kBlue), "");
    EXPECT_EQ(CountPixels(Image(), DayX(31), 47, DayX(31), Y0 - 1, kYellow), 0) << "below the label";
    EXPECT_EQ(CountPixels(Image(), DayX(31), kContainerBottomY + 1, DayX(31), 444, kYellow), 0);
}

// With 100 records and 93 days to a window, the last window starts at 100 - 93 = 7 and ends with
// record 99, so the mark stands in the column after it. Starting at 6 the window ends with record
// 98 and the mark must be gone, both its line and its text.
TEST_F(Plate, TheEndOfDataMarkFollowsTheLastRecordOfTheFile) {
    Open(Days(100));
    Program().data.RECNR = 7;  // the last window
    MAAKPLAAT(v_);
    EXPECT_EQ(v_.ADRES, 7);
    EXPECT_EQ(DottedMismatch(Image(), 598, 32, 598, Y0, kYellow, kBlue), "");
    // The free-water ticks cross the lower line.
    EXPECT_EQ(DottedMismatch(Image(), 598, 445, 598, kContainerBottomY, kYellow, kBlue, {433, 421, 409, 397}),
              "");
    EXPECT_EQ(TextMismatch(Image(), 600, 31, "eof", kYellow, kBlue), "");

    Program().data.RECNR = 6;
    MAAKPLAAT(v_);
    EXPECT_EQ(CountPixels(Image(), 598, 20, 598, Y0 - 1, kYellow), 0);
    EXPECT_EQ(CountPixels(Image(), 600, 20, 639, 46, kYellow), 0);
}

TEST_F(Plate, AShortFileIsShownFromItsFirstRecordWithTheEndMarkAfterItsLastDay) {
    auto days = Days(50);
    days[49].rain(100);
    Open(days);
    // A file of 50 records cannot fill a window from any start, so the requested 20 gives way to
    // 0, and TELLER holds the 50 days drawn. The last day's 10 mm are 15 pixels, rows 80 to 95
    // with the base line.
    Program().data.RECNR = 20;
    MAAKPLAAT(v_);
    EXPECT_EQ(v_.ADRES, 0);
    EXPECT_EQ(v_.TELLER, 50);
    EXPECT_EQ(CountPixels(Image(), DayX(49) + kBarLeft, 80, DayX(49) + kBarRight, Y0, kYellow), 5 * 16);
    EXPECT_EQ(DottedMismatch(Image(), DayX(50), 32, DayX(50), Y0, kYellow, kBlue), "") << "day 50's column";
    EXPECT_EQ(TextMismatch(Image(), DayX(49) + kEofLabelX, 31, "eof", kYellow, kBlue), "");
}

TEST_F(Plate, AnEmptyFileShowsThePlateWithoutDays) {
    Open({});
    MAAKPLAAT(v_);
    EXPECT_EQ(v_.TELLER, 0);
    EXPECT_EQ(TextMismatch(Image(), kLysimeterTitleX, kTitleY, "LYSIMETER-1", kYellow, kBlue), "");
    // This area would also show an end mark, whose dotted line runs from row 32 down to the base
    // line: with no last day there is nothing for it to follow.
    EXPECT_EQ(CountPixels(Image(), kFirstDayX, 34, kPlateRightX, Y0 - 1, kYellow), 0);
    EXPECT_EQ(CountPixels(Image(), 64, kDayBandBottomY + 1, kRightTickX1 - 1, kContainerBottomY - 1, kYellow),
              0)
        << "right of the captions";
}

TEST_F(Plate, TheSurfaceCaptionStandsBesideTheSurfaceLineOnlyWithoutCorrection) {
    Open(Days(93));
    MAAKPLAAT(v_);
    EXPECT_EQ(v_.YYOP, 135);
    EXPECT_EQ(TextMismatch(Image(), kLeftLabelX, 131, "surface", kYellow, kBlue), "");
    EXPECT_EQ(TextMismatch(Image(), kLeftLabelX, 356, "gutter", kYellow, kBlue), "");

    Program().data.COR = true;
    Program().data.BUIS = 2;
    MAAKPLAAT(v_);
    EXPECT_EQ(v_.YYOP, 152);
    // The area covers both the uncorrected row 135 and the corrected 152, so the caption neither
    // stays behind nor moves along. No day here has a profile, which is why no surface line shows
    // either.
    EXPECT_EQ(CountPixels(Image(), 0, 110, 300, 300, kYellow), 0);
}

TEST_F(Plate, TheCorrectionMovesTheSurfaceLineOfEveryLysimeterAndTube) {
    // Rows are lysimeters and columns tubes, both counted from 1 on the plate and from 0 here.
    // Against the uncorrected 135, a larger y lowers the surface and a smaller one raises it; only
    // lysimeter 1 differs from tube to tube.
    const int expected[4][4] = {{146, 152, 149, 149}, {133, 133, 133, 133}, {121, 121, 121, 121},
                                {118, 118, 118, 118}};
    auto days = Days(93);
    // One day carries a profile pointer for all four lysimeters, so a single file serves all 16
    // combinations and only the selection changes between plates.
    for (int l = 1; l <= 4; ++l) days[20].pointer(l, 0);
    std::vector<ProfileRecord> profiles(3);
    Open(days, profiles);
    Program().data.COR = true;
    const int axis = DayX(20) + kDayMiddle, zero = DayX(20) - kProfileZeroX;
    for (int l = 1; l <= 4; ++l)
        for (int b = 1; b <= 4; ++b) {
            SCOPED_TRACE(testing::Message() << "lysimeter " << l << " tube " << b);
            Program().data.LYSIM = int16_t(l);
            Program().data.BUIS = int16_t(b);
            MAAKPLAAT(v_);
            const int surface = expected[l - 1][b - 1];
            EXPECT_EQ(v_.YYOP, surface);
            // The axis must begin exactly on the surface line, with background right above it. The
            // zero tick starts on the same row and goes down, 6 pixels counting both ends.
            EXPECT_EQ(At(axis, surface), kYellow);
            EXPECT_EQ(At(axis, surface - 1), kBlue);
            EXPECT_EQ(CountPixels(Image(), zero, surface, zero, surface + kProfileTickLength, kYellow), 6);
            EXPECT_EQ(At(zero, surface + kProfileTickLength + 1), kBlue);
        }
}

TEST_F(Plate, EachProfileDayGetsItsOwnProfile) {
    auto days = Days(93);
    days[20].pointer(1, 0);
    days[60].pointer(1, 10);
    days[40].pointer(2, 0);  // another lysimeter's sampling
    Open(days, std::vector<ProfileRecord>(20));
    MAAKPLAAT(v_);
    for (int d : {20, 60}) {
        const int axis = DayX(d) + kDayMiddle;
        EXPECT_EQ(CountPixels(Image(), axis, 135, axis, kContainerBottomY, kYellow), 251) << d;
    }
    const int other = DayX(40) + kDayMiddle;
    EXPECT_EQ(CountPixels(Image(), other, 135, other, kContainerBottomY - 1, kYellow), 0);
    // The numbers count the samplings of the selected lysimeter within the window. The one on day
    // 40 belongs to lysimeter 2 and must not use up a number, or day 60 would read 3.
    for (auto [d, number] : {std::pair{20, "1"}, std::pair{60, "2"}}) {
        const int x = DayX(d) + kSamplingNumberX;
        EXPECT_EQ(TextMismatch(Image(), x, 371, number, kYellow, kBlue, {kContainerBottomY}), "") << d;
    }
}

// The window start rule, observed through the plate: its window and the signals it sounds.
// A day that ends the run mid-plate: the days before it stay drawn, and of its own only what
// comes before the failing step.
struct MidPlateFault {
    const char* name;
    // Overwrites one field of an otherwise good day, so each fault has a single cause.
    void (*spoil)(DailyRecord& day);
    int error;
    // What must remain visible of the failing day shows how far its drawing got before the error.
    bool rainBarDrawn, drainBarDrawn;  // of the failing day
};

class PlateMidPlateFault : public ViewerTest, public testing::WithParamInterface<MidPlateFault> {};

TEST_P(PlateMidPlateFault, LeavesTheDaysBeforeItAndTheStepsBeforeTheFailureDrawn) {
    constexpr int kFault = 40;
    auto days = Days(93);
    for (DailyRecord& day : days) day.rain(100).drain(1, 700);  // bars up to y 80 and down to 395
    // The fault goes in after all days have their bars, as it replaces a value set there. Day 40
    // has good days on both sides, which lets the test tell what was drawn before the failure from
    // what was never reached.
    GetParam().spoil(days[kFault]);
    Open(days, std::vector<ProfileRecord>(20));
    EXPECT_EQ(RunErrorCode([&] { MAAKPLAAT(v_); }), GetParam().error);

    // Both counts leave out the base line's row, 95 here and 385 for the drain. The frame draws
    // these rows before any day, so a day that was not reached counts 0 and not 5.
    const auto rainBar = [&](int day) {
        return CountPixels(Image(), DayX(day) + 1, 80, DayX(day) + 5, 94, kYellow);
    };
    const auto drainBar = [&](int day) {
        return CountPixels(Image(), DayX(day) + 1, 386, DayX(day) + 5, 395, kYellow);
    };
    for (const int before : {0, kFault - 1}) {
        EXPECT_EQ(rainBar(before), 5 * 15) << before;
        EXPECT_EQ(drainBar(before), 5 * 10) << before;
    }
    EXPECT_EQ(rainBar(kFault), GetParam().rainBarDrawn ? 5 * 15 : 0);
    EXPECT_EQ(drainBar(kFault), GetParam().drainBarDrawn ? 5 * 10 : 0);
    EXPECT_EQ(rainBar(kFault + 1), 0);
    EXPECT_EQ(drainBar(kFault + 1), 0);
}

// Together the cases fix the order of steps within a day: precipitation, drain, profile. The first
// fault leaves neither bar, the second keeps the precipitation bar, and the third comes after
// both.
INSTANTIATE_TEST_SUITE_P(
    Faults, PlateMidPlateFault,
    testing::Values(
        // 1.5e98 pixels high: no integer holds it.
        MidPlateFault{"PrecipitationBeyondAnyInteger", [](DailyRecord& d) { d.rain("9E99"); }, 201, false, false},
        // 1.35e8 pixels down: a 32-bit end, but no pixel row.
        MidPlateFault{"DrainBeyondAnyPixelRow", [](DailyRecord& d) { d.drain(1, "9E9"); }, 201, true, false},
        // Its profile records lie past the file's end; the profile comes after the bars.
        MidPlateFault{"ProfilePastTheFile", [](DailyRecord& d) { d.pointer(1, 99999); }, 100, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

class PlateWindow : public ViewerTest {
protected:
    // Confirms the command of `cell` in the command bar, then draws the plate; returns the
    // number of signals the plate gave.
    int Command(int cell) {
        // The highlight is put on the cell beforehand, so a single Enter confirms it without arrow
        // keys. KEUZE only changes the requested start; the plate drawn next brings it within the
        // data and signals if it had to.
        v_.KSP = int16_t(cell);
        backend_.addKeys({keys::Enter});
        UNTVOCH1::KEUZE(v_);
        return Redraw();
    }
    int Redraw() {
        // A signal is the bell character written to standard output. The capture has to be closed
        // before the next Redraw, because GoogleTest allows only one capture of that stream at a
        // time.
        testing::internal::CaptureStdout();
        MAAKPLAAT(v_);
        const std::string out = testing::internal::GetCapturedStdout();
        return int(std::count(out.begin(), out.end(), '\a'));
    }
};

TEST_F(PlateWindow, OneDayBackFromTheFirstRecordSignalsOnceAndResetsTheRequest) {
    Open(Days(200));
    EXPECT_EQ(Redraw(), 0);
    // The step back asks for record -1; the plate signals, shows the window from 0 and sets the
    // request itself to 0. If the request stayed at -1, the step forward below would only reach 0
    // and the window would not move.
    EXPECT_EQ(Command(5), 1);  // -1d
    EXPECT_EQ(Program().data.RECNR, 0);
    EXPECT_EQ(v_.ADRES, 0);
    EXPECT_EQ(Command(6), 0);  // +1d moves the window at once
    EXPECT_EQ(v_.ADRES, 1);
}

// Unlike a request before the first record, one past the last window is kept: the plate shows the
// window from 107 but leaves the request at 199, so each redraw meets it again and signals again.
// A request of exactly 107 is still in range and silent.
TEST_F(PlateWindow, ARequestPastTheLastWindowSignalsAtEveryRedraw) {
    Open(Days(200));
    Program().data.RECNR = Program().data.XRECNR;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Redraw(), 1);
        EXPECT_EQ(v_.ADRES, 199 - 92);
        EXPECT_EQ(Program().data.RECNR, 199);
    }
    Program().data.RECNR = 199 - 92;
    EXPECT_EQ(Redraw(), 0);
}

TEST_F(PlateWindow, AfterAYearPastTheEndElevenMonthsBackKeepTheWindowAndTheTwelfthMovesIt) {
    Open(Days(200));
    const int last = 199 - 92;
    Program().data.RECNR = 199 - 100;
    EXPECT_EQ(Command(10), 1);  // +1j
    // The request goes from 99 to 99 + 365 = 464 and is kept, although the window stops at 107.
    // Eleven steps of 30 bring it to 134, still past 107, so each signals and shows the same
    // window. The twelfth reaches 104, which is in range: the window moves there without a signal.
    EXPECT_EQ(Program().data.RECNR, 199 + 265);
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Command(3), 1);  // -1m
        EXPECT_EQ(v_.ADRES, last);
    }
    EXPECT_EQ(Command(3), 0);
    EXPECT_EQ(Program().data.RECNR, 199 - 95);
    EXPECT_EQ(v_.ADRES, 199 - 95);
}

}  // namespace
}  // namespace viewer_tests
