/*
 * Turns one day's precipitation, drain and free water into pixel rows, which grow downwards: rain
 * is subtracted from its base line, drain added to the container bottom. Each real product is
 * rounded before the checked integer step, so 100 hundredths of drain give 1.5, rounded to 2, and
 * row 387 for YY0 385.
 */
#include "plate_positions.h"

#include "checked.h"
#include "extended.h"
#include "plate_scale.h"

namespace records {

using namespace plate_scale;

int16_t DrawnAt(int32_t position) { return Checked<int16_t>(position); }

bool OnFreeWaterScale(int32_t PEILB) { return PEILB < kFreeWaterScaleLimit; }

int32_t RainBarTop(double RCAS) {
    return Checked<int32_t>(Sub(Y0, RoundEven(Extended(RCAS) * SCHAAL)));
}

int32_t DrainBarBottom(double DRAIN, int32_t YY0) {
    return Checked<int32_t>(Add(YY0, RoundEven(Extended(DRAIN) * SCHAAL / kDrainPerTenth)));
}

int32_t FreeWaterMarkTop(int32_t PEILB, int32_t YY0) {
    // A level field has four characters, so neither height below can leave its range.
    const int32_t bottom = Checked<int32_t>(Sub(YY0, kLineLabelRise));
    if (OnFreeWaterScale(PEILB)) {
        // Below 25 cm the height is negative and the mark drops: 10 cm gives -36, so with YY0 385
        // it lands on 381 + 36 = 417.
        const Extended height =
            Extended(Sub(PEILB, kFreeWaterScaleCm)) * SCHAAL * kDrainScaleTenths / kFreeWaterScaleCm;
        return Checked<int32_t>(Sub(bottom, RoundEven(height)));
    }
    return Checked<int32_t>(Sub(bottom, PEILB));
}

DayPositions DayPositionsOf(const DayFields& day, int32_t YY0) {
    DayPositions at;
    at.YRC = RainBarTop(day.RCAS);
    at.YDR = DrainBarBottom(day.DRAIN, YY0);
    if (day.PEILDAG) at.YPB = FreeWaterMarkTop(day.PEILB, YY0);
    return at;
}

}  // namespace records
