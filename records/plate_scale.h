#pragma once
// The plate's vertical scales: the lines and factors that turn a day's precipitation, drain
// and free water into pixel heights. They live with the records so that the data checker can
// compute a day's positions exactly as the plate does (plate_positions.h); the plate's
// geometry (viewer/plate_geometry.h) takes them from here.
#include <cstdint>

#include "extended.h"

namespace plate_scale {

inline constexpr int16_t Y0 = 95;                  // precipitation base line
// Pixels per tenth of a millimetre: the extended real nearest to 0.15, as the correctly
// rounded quotient gives it on every target.
inline constexpr Extended SCHAAL = Extended(15) / 100;
inline constexpr int16_t kContainerBottomY = 385;  // YY0
inline constexpr int16_t kLineLabelRise = 4;       // a label or mark centred on its line
// Free water of this many cm or more is marked "*" at its height on the soil panel; less is
// marked "o" on the free-water scale of the drain panel.
inline constexpr int32_t kFreeWaterScaleLimit = 27;
inline constexpr int16_t kDrainScaleTenths = 400;  // the drain panel's height in SCHAAL's unit: 40 mm
inline constexpr int16_t kDrainPerTenth = 10;      // drain is recorded in hundredths of a mm
inline constexpr int16_t kFreeWaterScaleCm = 25;   // the free-water scale's top, at YY0

}  // namespace plate_scale
