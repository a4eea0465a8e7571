#pragma once
// Where the plate, its moisture profiles and the command bar lie in the window: every
// coordinate and scale they are drawn with, named once for the drawing code and the tests.
// Offsets ("rise" above, "drop" below) are relative to the line or column they belong to.
// In the soil panel one pixel is one centimetre. Each constant has the type its expressions
// compute with, so a name changes no result.
#include <cstdint>

#include "checked.h"
#include "extended.h"
#include "plate_scale.h"

namespace UNTVOCH1 {

// The vertical scales of a day's bars and marks, which the data checker shares.
using plate_scale::Y0;      // precipitation base line
using plate_scale::SCHAAL;  // pixels per tenth of a millimetre
inline constexpr int16_t DX = 6;              // width of a day column

// Pixel arguments are 16-bit; a value outside that range is a range error.
template <class T>
int16_t Px(T value) {
    return Checked<int16_t>(value);
}

// --- Titles, on the top row ---
inline constexpr int16_t kTitleY = 0;
inline constexpr int16_t kLysimeterTitleX = 0;
inline constexpr int16_t kTubeTitleX = 120;

// --- Day columns ---
inline constexpr int16_t kFirstDayX = 40;     // left x of the first day, where the panels' lines start
inline constexpr int16_t kPlateRightX = 600;  // where the panels' lines end
inline constexpr int16_t kBarLeft = 1;        // a day's bars cover columns 1 to 5 of its 6:
inline constexpr int16_t kBarRight = 5;       // column 0 keeps neighbouring bars apart
inline constexpr int16_t kDayMiddle = 3;      // the Sunday tick and the profile's axis

// --- Axes on the left (precipitation and drain) ---
inline constexpr int16_t kLeftTickX1 = 32;
inline constexpr int16_t kLeftTickX2 = 39;
inline constexpr int16_t kLeftLabelX = 0;     // tick labels and the captions of the left side
inline constexpr int16_t kTickLabelRise = 3;  // a tick's label, centred on the tick
inline constexpr int16_t kMmTicks = 4;        // ticks 0 to 4: 0 to 40 mm
inline constexpr int16_t kMmPerTick = 10;     // label step

// --- Precipitation panel, upwards from Y0 ---
inline constexpr Extended kRainTickStep = 15;        // pixels per tick: 10 mm at SCHAAL
inline constexpr int16_t kRainCaptionRise = 17;      // SNEERS above the top tick

// --- Day band, from Y0 down to its lower line ---
inline constexpr int16_t kDayBandBottomY = 105;
inline constexpr int16_t kSundayTickTopY = 100;  // the tick runs down to kDayBandBottomY
inline constexpr int16_t kCodeStarY = 97;        // top of the star of precipitation codes 5 to 7

// --- Month and end-of-data lines: dotted, through the precipitation and drain panels ---
inline constexpr int16_t kMarkHeight = 60;       // the lines' height above Y0, before the two below
inline constexpr int16_t kMarkLineOverrun = 3;   // the line reaches this much higher
inline constexpr int16_t kMarkLabelRise = 4;     // the label's top
inline constexpr int16_t kMonthLabelX = 2;       // the month's label right of its line
inline constexpr int16_t kEofLabelX = 8;         // "eof" right of the last day's left x
inline constexpr int16_t kMonthLineDrainGap = 3; // the month line's lower part starts below YY0

// --- Soil panel: the container, 1 px per cm ---
using plate_scale::kContainerBottomY;               // YY0
inline constexpr int16_t kSoilDepth = 250;         // the surface line YYOP above YY0 (uncorrected)
using plate_scale::kLineLabelRise;                 // a label or mark centred on its line
inline constexpr int16_t kGutterRise = 25;         // the gutter level above YY0
inline constexpr int16_t kGutterLabelRise = kGutterRise + kLineLabelRise;  // SGOOT above YY0
using plate_scale::kFreeWaterScaleLimit;  // free water marked "*" on the soil panel from here on

// --- Drain panel, downwards from YY0 to YYVV ---
inline constexpr int16_t kDrainPanelHeight = 60;  // YYVV below YY0
inline constexpr int16_t kDrainTickTenths = 100;  // 10 mm per tick, in SCHAAL's unit
using plate_scale::kDrainScaleTenths;             // the panel's height in SCHAAL's unit: 40 mm
using plate_scale::kDrainPerTenth;                // drain is recorded in hundredths of a mm
inline constexpr int16_t kDrainCaptionDrop = 8;   // SDRAIN below YYVV
static_assert(kDrainTickTenths * kMmTicks == kDrainScaleTenths);

// --- Free-water scale on the right: 0 to 25 cm over the drain panel's height ---
inline constexpr int16_t kRightTickX1 = 592;
inline constexpr int16_t kRightTickX2 = 600;
inline constexpr int16_t kRightLabelX = 600;
inline constexpr int16_t kWaterTicks = 5;           // ticks 0 to 5
inline constexpr int16_t kCmPerWaterTick = 5;       // label step
inline constexpr Extended kWaterTickStep = 12;      // pixels per tick
using plate_scale::kFreeWaterScaleCm;               // the scale's top, at YY0
inline constexpr int16_t kWaterCaptionX = 448;      // SWATER
inline constexpr int16_t kWaterCaptionY = 453;
static_assert(kWaterTicks * kCmPerWaterTick == kFreeWaterScaleCm);

// --- Moisture profile, around its day column ---
inline constexpr int16_t VELDCAP = 90;  // moisture (per mille) at the day's axis: field capacity
inline constexpr int16_t PROMPP = 5;    // per mille of moisture per pixel
inline constexpr int16_t kProfileZeroX = 15;  // moisture 0 left of the day's left x
static_assert(VELDCAP / PROMPP == kProfileZeroX + kDayMiddle, "the axis stands at VELDCAP");
inline constexpr int32_t TPC = 20;               // pixels between ticks: 100 per mille
inline constexpr int16_t kSurfaceScaleTicks = 3; // ticks 0 to 300 per mille on the surface line
inline constexpr int16_t kGutterScaleTicks = 4;  // ticks 100 to 400 on the gutter line
inline constexpr int16_t kProfileTickLength = 5; // downwards from either line
inline constexpr int16_t kScaleLineOverrun = 5;  // either line past its last tick
inline constexpr int16_t kSamplingNumberX = 7;   // right of the day's left x
inline constexpr int16_t kSamplingNumberRise = 14;  // above YY0
inline constexpr int16_t kPlusCentre = 3;  // the "+" glyph's centre, right of and below its corner
inline constexpr int16_t kSurfaceHeightCm = 375;  // the uncorrected surface above the datum
inline constexpr int16_t kCorrectionWordDrop = 8;  // SCORRG below the surface line

// --- Command bar, along the bottom of the window ---
inline constexpr int16_t kCommandBarLeftX = 0;
inline constexpr int16_t kCommandBarRightX = 639;
inline constexpr int16_t kCommandBarTopY = 466;
inline constexpr int16_t kCommandBarBottomY = 479;
inline constexpr int16_t kCommandCells = 20;
inline constexpr int16_t kCommandCellWidth = 32;  // cell k spans x (k - 1) * 32 to k * 32
inline constexpr int16_t kCommandLabelX = 4;
inline constexpr int16_t YBALK = 469;  // y of the command labels

}  // namespace UNTVOCH1
