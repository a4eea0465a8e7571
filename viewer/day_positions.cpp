/*
 * Converts a day's decoded values to window rows; y grows downwards, so rain is subtracted from Y0
 * and drain added to YY0.
 */
#include "day_positions.h"

#include "checked.h"
#include "extended.h"
#include "plate_geometry.h"

namespace UNTVOCH1 {

bool OnFreeWaterScale(int32_t PEILB) { return PEILB < kFreeWaterScaleLimit; }

DayPositions DayPositionsOf(const records::DayFields& day, int32_t YY0) {
    DayPositions at;
    at.YRC = Checked<int32_t>(Sub(Y0, RoundEven(Extended(day.RCAS) * SCHAAL)));
    at.YDR = Checked<int32_t>(Add(YY0, RoundEven(Extended(day.DRAIN) * SCHAAL / kDrainPerTenth)));
    if (!day.PEILDAG) return at;
    // A level field has four characters, so neither height below can leave its range.
    const int32_t bottom = Checked<int32_t>(Sub(YY0, kLineLabelRise));
    if (OnFreeWaterScale(day.PEILB)) {
        // 400 tenths at 0.15 pixels make 60 pixels for 25 cm, or 2.4 per cm: PEILB 10 gives -36, a
        // mark 36 pixels below bottom.
        const Extended height = Extended(Sub(day.PEILB, kFreeWaterScaleCm)) * SCHAAL * kDrainScaleTenths /
                                kFreeWaterScaleCm;
        at.YPB = Checked<int32_t>(Sub(bottom, RoundEven(height)));
    } else {
        at.YPB = Checked<int32_t>(Sub(bottom, day.PEILB));
    }
    return at;
}

}  // namespace UNTVOCH1
