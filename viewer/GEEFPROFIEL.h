#pragma once
// The moisture profile of one sampling day, drawn around its day column on the plate.
#include <array>
#include <cstdint>

#include "GeefLysimFrame.h"

namespace UNTVOCH1 {

// PPS is the lysimeter's field position in the daily record (22, 27, 32 or 37, see
// fields::LysimeterPos); the day's profile pointer lies at PPS + 40.
void GEEFPROFIEL(GeefLysimFrame& v, int16_t PPS);

// The readings of one sampling as the profile graph uses them: row 0 counts the readings above
// 0 per depth, rows 1 to 3 hold tubes A, B and C, row 4 the tubes' mean (their sum divided by
// the readings above 0). Reads the two or three tube records the day's pointer at PPS + 40 in
// SREC leads to, and sets RECNRV.
using ProfileTable = std::array<std::array<double, 15>, 5>;
ProfileTable ReadProfile(int16_t PPS);

}  // namespace UNTVOCH1
