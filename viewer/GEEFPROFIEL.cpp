// The moisture profile of one sampling day, drawn around its day column on the plate: the
// profile's own moisture scale along the surface and gutter lines, the sampling number and a
// "+" for every depth with a reading of the selected tube, or of the tubes' mean.
#include <cstring>

#include "UNTGRAPHICS.h"
#include "ShortString.h"
#include "WinGraph.h"
#include "checked.h"
#include "extended.h"
#include "runerror.h"
#include "GEEFPROFIEL.h"
#include "IntText.h"
#include "ProgramState.h"
#include "UNTVOCH0.h"
#include "fields.h"
#include "plate_geometry.h"
#include "surface_correction.h"

namespace UNTVOCH1 {

namespace {

// Depth in cm below the surface of each of the fifteen readings.
constexpr const int16_t (&AYVV)[fields::kReadings] = fields::kReadingDepthCm;

// The profile's moisture scale: ticks every 100 per mille downwards from the surface line
// (0 to 300) and from the gutter line (100 to 400), each line dotted from its start to just
// past its last tick.
void DrawMoistureScale(const GeefLysimFrame& v, int16_t axisX, int16_t X00) {
    const int32_t gutter = Checked<int32_t>(Sub(v.YY0, kGutterRise));

    SetLineStyle(DottedLn, 0, 1);
    Line(X00, Px(v.YYOP), Px(Add(Add(X00, Mul(kSurfaceScaleTicks, TPC)), kScaleLineOverrun)), Px(v.YYOP));
    Line(axisX, Px(gutter), Px(Add(Add(X00, Mul(kGutterScaleTicks, TPC)), kScaleLineOverrun)), Px(gutter));

    SetLineStyle(SolidLn, 0, 1);
    for (int16_t CC = 0; CC <= kSurfaceScaleTicks; ++CC) {
        const int16_t x = Px(Add(X00, Mul(CC, TPC)));
        Line(x, Px(v.YYOP), x, Px(Add(v.YYOP, kProfileTickLength)));
    }
    for (int16_t CC = 1; CC <= kGutterScaleTicks; ++CC) {
        const int16_t x = Px(Add(X00, Mul(CC, TPC)));
        Line(x, Px(gutter), x, Px(Add(gutter, kProfileTickLength)));
    }
}

// With the correction shown, its surface height above the datum and the word for it beside
// the surface line; then the sampling number beside the axis.
void DrawProfileLabels(const GeefLysimFrame& v, const UNTVOCH0::Variables& d, const Captions& c) {
    ShortString<5> SKLAD;
    if (d.COR) {
        SKLAD = IntText(Sub(kSurfaceHeightCm, SurfaceCorrection()), 3);
        OutTextXY(kLeftLabelX, Px(Sub(v.YYOP, kLineLabelRise)), SKLAD);
        OutTextXY(kLeftLabelX, Px(Add(v.YYOP, kCorrectionWordDrop)), c.SCORRG);
    }
    SKLAD = IntText(Add(d.RECNRV / fields::kSamplingBlock, 1), 0);  // the sampling number
    OutTextXY(Px(Add(v.XX, kSamplingNumberX)), Px(Sub(v.YY0, kSamplingNumberRise)), SKLAD);
}

// A "+" centred on each reading of the selected tube (or the mean) above 0, at its depth.
void DrawReadings(const GeefLysimFrame& v, int16_t BUIS, int16_t X00, const ProfileTable& AV) {
    if (BUIS < 1 || BUIS > 4) RunError(kErrorRange);
    for (int16_t PP = 0; PP <= 14; ++PP) {
        const int16_t YVV = Px(Add(v.YYOP, AYVV[PP]));
        const double value = AV[BUIS][PP];
        if (value > 0) {
            const int32_t XVV = Checked<int32_t>(Add(X00, RoundEven(Extended(value) / PROMPP)));
            OutTextXY(Px(Sub(XVV, kPlusCentre)), Px(Sub(YVV, kPlusCentre)), "+");
        }
    }
}

}  // namespace

ProfileTable ReadProfile(int16_t PPS) {
    UNTVOCH0::Variables& d = Program().data;
    d.RECNRV = records::ProfilePointer(d.SREC.view(), PPS);
    char* RECV = reinterpret_cast<char*>(d.RECV.DATA.data());
    const ProfileTable AV = records::ReadProfileReadings(d.FV, d.RECNRV, PPS, RECV);
    std::memcpy(&d.SRECV[1], d.RECV.DATA.data(), d.RECV.DATA.size());
    return AV;
}

void GEEFPROFIEL(GeefLysimFrame& v, int16_t PPS) {
    using namespace UNTGRAPHICS;
    const UNTVOCH0::Variables& d = Program().data;

    GRKLEUR(Yellow);
    const ProfileTable AV = ReadProfile(PPS);

    const int16_t axisX = Px(Add(v.XX, kDayMiddle));  // at VELDCAP
    SetLineStyle(SolidLn, 0, 1);
    Line(axisX, Px(v.YYOP), axisX, Px(v.YY0));

    const int16_t X00 = Px(Sub(v.XX, kProfileZeroX));  // moisture 0
    DrawMoistureScale(v, axisX, X00);
    DrawProfileLabels(v, d, Program().captions);
    DrawReadings(v, d.BUIS, X00, AV);
}

}  // namespace UNTVOCH1
