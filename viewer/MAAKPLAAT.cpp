// The water-balance plate: 93 days of one lysimeter with precipitation and drain bars,
// free-water marks, the day band, month lines, the end-of-data mark and, at every sampling
// day, the moisture profile.
#include <algorithm>
#include <string_view>

#include "UNTGRAPHICS.h"
#include "ShortString.h"
#include "WinGraph.h"
#include "checked.h"
#include "extended.h"
#include "GEEFPROFIEL.h"
#include "IntText.h"
#include "MAAKPLAAT.h"
#include "ProgramState.h"
#include "UNTPROGDELEN.h"
#include "UNTVOCH0.h"
#include "day_fields.h"
#include "day_positions.h"
#include "fields.h"
#include "plate_geometry.h"
#include "surface_correction.h"

namespace UNTVOCH1 {

namespace {

using DailyText = ShortString<fields::kDailyRecordSize>;

constexpr std::string_view kLysimeterTitles[] = {"LYSIMETER-1", "LYSIMETER-2", "LYSIMETER-3",
                                                 "LYSIMETER-4"};

// LYSIM and BUIS select 1 to 4; any other value selects nothing, and nothing is drawn for it.
bool Selects(int16_t choice) { return choice >= 1 && choice <= 4; }

// A real pixel offset rounded half to even, as a 32-bit value.
int32_t Round32(Extended value) { return Checked<int32_t>(RoundEven(value)); }

// An axis tick from x1 to x2 at height VV, with its label right-aligned in three characters.
void AxisTick(int16_t x1, int16_t x2, int32_t VV, int16_t labelX, int32_t label) {
    Line(x1, Px(VV), x2, Px(VV));
    const ShortString<5> STAL(IntText(label, 3));
    OutTextXY(labelX, Px(Sub(VV, kTickLabelRise)), STAL);
}

// The container bottom, the soil surface (raised or lowered by the correction when it is
// shown) and the lowest base line.
void SetGeometry(GeefLysimFrame& v, bool COR) {
    v.YY0 = kContainerBottomY;
    v.YYOP = Checked<int32_t>(Sub(v.YY0, kSoilDepth));
    if (COR) v.YYOP = Checked<int32_t>(Sub(Add(SurfaceCorrection(), v.YY0), kSoilDepth));
    v.YYVV = Checked<int32_t>(Add(v.YY0, kDrainPanelHeight));
}

void DrawTitles(const UNTVOCH0::Variables& d, const Captions& c) {
    const ShortString<30>* const tubeTitles[] = {&c.SBUISA, &c.SBUISB, &c.SBUISC, &c.SBUISM};
    if (Selects(d.LYSIM)) OutTextXY(kLysimeterTitleX, kTitleY, kLysimeterTitles[d.LYSIM - 1]);
    if (Selects(d.BUIS)) OutTextXY(kTubeTitleX, kTitleY, *tubeTitles[d.BUIS - 1]);
}

// Precipitation axis: 0 to 40 mm upwards from the base line, its caption above the top tick.
void DrawPrecipitationAxis(const Captions& c) {
    int32_t VV = 0;
    for (int16_t PP = 0; PP <= kMmTicks; ++PP) {
        VV = Checked<int32_t>(Sub(Y0, Round32(PP * kRainTickStep)));
        AxisTick(kLeftTickX1, kLeftTickX2, VV, kLeftLabelX, Mul(PP, kMmPerTick));
    }
    OutTextXY(kLeftLabelX, Px(Sub(VV, kRainCaptionRise)), c.SNEERS);
}

// Drain axis: 0 to 40 mm downwards from the container bottom.
void DrawDrainAxis(const GeefLysimFrame& v) {
    for (int16_t PP = 0; PP <= kMmTicks; ++PP) {
        const int32_t VV = Checked<int32_t>(Add(v.YY0, Round32(Mul(PP, kDrainTickTenths) * SCHAAL)));
        AxisTick(kLeftTickX1, kLeftTickX2, VV, kLeftLabelX, Mul(PP, kMmPerTick));
    }
}

// Free-water axis on the right: 0 to 25 cm upwards from the lowest line.
void DrawFreeWaterAxis(const GeefLysimFrame& v) {
    for (int16_t PP = 0; PP <= kWaterTicks; ++PP) {
        const int32_t VV = Checked<int32_t>(Sub(v.YYVV, Round32(PP * kWaterTickStep)));
        AxisTick(kRightTickX1, kRightTickX2, VV, kRightLabelX, Mul(PP, kCmPerWaterTick));
    }
}

// The panels' lines, axes and captions, before the first day.
void DrawFrame(const GeefLysimFrame& v, bool COR, const Captions& c) {
    Line(kFirstDayX, Y0, kPlateRightX, Y0);  // the day band
    Line(kFirstDayX, kDayBandBottomY, kPlateRightX, kDayBandBottomY);
    DrawPrecipitationAxis(c);

    if (!COR) OutTextXY(kLeftLabelX, Px(Sub(v.YYOP, kLineLabelRise)), c.SOPP);
    OutTextXY(kLeftLabelX, Px(Sub(v.YY0, kGutterLabelRise)), c.SGOOT);

    Line(kFirstDayX, Px(v.YY0), kPlateRightX, Px(v.YY0));  // the drain panel
    Line(kFirstDayX, Px(v.YYVV), kPlateRightX, Px(v.YYVV));
    DrawDrainAxis(v);
    DrawFreeWaterAxis(v);

    OutTextXY(Px(Sub(v.XX, kFirstDayX)), Px(Add(v.YYVV, kDrainCaptionDrop)), c.SDRAIN);
    OutTextXY(kWaterCaptionX, kWaterCaptionY, c.SWATER);
}

// Each bar covers columns 1 to 5 of its day. A negative value gives corners in the wrong
// order, and the bar is not drawn.
void DrawBars(const GeefLysimFrame& v, const DayPositions& at) {
    const int16_t left = Px(Add(v.XX, kBarLeft)), right = Px(Add(v.XX, kBarRight));
    Bar(left, records::DrawnAt(at.YRC), right, Y0);
    Bar(left, Px(v.YY0), right, records::DrawnAt(at.YDR));
}

// The observed free water: low levels as "o" on the free-water scale, higher ones as "*" at
// their height in the soil panel.
void DrawFreeWater(const GeefLysimFrame& v, const records::DayFields& day, const DayPositions& at) {
    OutTextXY(v.XX, records::DrawnAt(at.YPB), OnFreeWaterScale(day.PEILB) ? "o" : "*");
}

// The day band: a tick on Sundays, a star for precipitation codes 5 to 7.
void DrawDayBand(const GeefLysimFrame& v, const DailyText& SREC) {
    using namespace fields;
    SetLineStyle(SolidLn, 0, 1);
    if (SREC.copy(kWeekday, kWeekdayWidth) == kWeekdayCodes[6]) {  // Sunday
        const int16_t x = Px(Add(v.XX, kDayMiddle));
        Line(x, kSundayTickTopY, x, kDayBandBottomY);
    }
    const auto code = static_cast<unsigned char>(SREC[kPrecipitationCode]);
    if (code > '4' && code < '8') OutTextXY(v.XX, kCodeStarY, "*");
}

// A dotted line at the left of the month's first day, with the month's label.
void DrawMonthLine(const GeefLysimFrame& v, const DailyText& SREC) {
    SetLineStyle(DottedLn, 0, 1);
    Line(v.XX, Px(Sub(Sub(Y0, kMarkHeight), kMarkLineOverrun)), v.XX, Y0);
    const std::string_view month = SREC.copy(fields::kMonthLabel, fields::kMonthLabelWidth);
    OutTextXY(Px(Add(v.XX, kMonthLabelX)), Px(Sub(Sub(Y0, kMarkHeight), kMarkLabelRise)), month);
    Line(v.XX, Px(Add(v.YY0, kMonthLineDrainGap)), v.XX, Px(v.YYVV));
}

// A dotted line right of the file's last day, labelled "eof".
void DrawEndOfData(const GeefLysimFrame& v) {
    SetLineStyle(DottedLn, 0, 1);
    const int16_t x = Px(Add(v.XX, DX));
    Line(x, Px(Sub(Sub(Y0, kMarkHeight), kMarkLineOverrun)), x, Y0);
    OutTextXY(Px(Add(v.XX, kEofLabelX)), Px(Sub(Sub(Y0, kMarkHeight), kMarkLabelRise)), "eof");
    Line(x, Px(v.YYVV), x, Px(v.YY0));
}

// The day in SREC at column XX, in drawing order: later drawing covers earlier pixels. Both
// bars' ends are computed before either bar is drawn, by the arithmetic the data checker
// shares: a field it passes cannot stop the plate here.
void DrawDay(GeefLysimFrame& v, const DailyText& SREC, int16_t POS) {
    const records::DayFields day = records::DecodeDay(SREC.view(), POS);
    const DayPositions at = DayPositionsOf(day, v.YY0);
    DrawBars(v, at);
    if (day.PEILDAG) DrawFreeWater(v, day, at);
    DrawDayBand(v, SREC);
    if (day.sampled) GEEFPROFIEL(v, POS);
    if (SREC.copy(fields::kDayOfMonth, fields::kDayOfMonthWidth) == "01") DrawMonthLine(v, SREC);
}

}  // namespace

int32_t WindowStart() {
    using UNTPROGDELEN::FLUITEN;
    UNTVOCH0::Variables& d = Program().data;
    int32_t start = d.RECNR;
    if (start < 0) {
        start = 0;
        d.RECNR = 0;
        FLUITEN();
    }
    // A daily file of fewer than 93 records has no full window: it is shown from record 0 on,
    // as far as it goes. XRECNR is at least -1, so the subtraction cannot overflow.
    const int32_t last = std::max(d.XRECNR - (fields::kWindowDays - 1), 0);
    if (start > last) {
        start = last;
        FLUITEN();
    }
    return start;
}

void MAAKPLAAT(GeefLysimFrame& v) {
    using namespace UNTGRAPHICS;
    UNTVOCH0::Variables& d = Program().data;
    const Captions& c = Program().captions;

    SetGeometry(v, d.COR);
    v.ADRES = WindowStart();
    v.TELLER = 0;
    v.XX = kFirstDayX;
    UNTVOCH0::LookAtTheFilesAgain();
    d.F.seek(v.ADRES);

    GRSCHERM(Yellow, Blue);
    const int16_t POS = Selects(d.LYSIM) ? fields::LysimeterPos(d.LYSIM) : int16_t(0);
    DrawTitles(d, c);
    DrawFrame(v, d.COR, c);

    // The window lies inside the file, so only a file of fewer than 93 records ends the loop
    // early; an empty one draws no day at all.
    bool atEnd = d.F.eof();
    while (v.TELLER < fields::kWindowDays && !atEnd) {
        UNTVOCH0::ReadDailyRecord();
        v.TELLER = Checked<int16_t>(Add(v.TELLER, 1));
        DrawDay(v, d.SREC, POS);
        atEnd = d.F.eof();
        if (atEnd) DrawEndOfData(v);  // the record just drawn was the last one
        v.XX = Checked<int16_t>(Add(v.XX, DX));
    }
}

}  // namespace UNTVOCH1
