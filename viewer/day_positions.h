#pragma once
// Where one day of the plate is drawn: the ends of its bars and the height of its free-water
// mark, computed from the day's decoded fields.
#include <cstdint>

#include "day_fields.h"

namespace UNTVOCH1 {

struct DayPositions {
    int32_t YRC = 0;  // top of the precipitation bar
    int32_t YDR = 0;  // bottom of the drain bar
    int32_t YPB = 0;  // top of the free-water mark; 0 on a day without a level
};

// The day's positions with the container bottom at YY0. Real products are rounded half to even
// into checked 32-bit values: a field too large for the window is a range error.
DayPositions DayPositionsOf(const records::DayFields& day, int32_t YY0);

// Free water below this many cm is marked "o" on the free-water scale of the drain panel;
// more at its height on the soil panel, "*".
bool OnFreeWaterScale(int32_t PEILB);

}  // namespace UNTVOCH1
