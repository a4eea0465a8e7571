#pragma once
// Where one day of the plate is drawn: the ends of its bars and the height of its free-water
// mark, computed from the day's decoded fields. The plate draws with these values and the data
// checker asks them which fields stop the viewer, so the two cannot disagree.
#include <cstdint>

#include "day_fields.h"

namespace records {

// Each value is checked into the plate's 32-bit variable, real products rounded half to even;
// the plate draws it as a 16-bit pixel argument (DrawnAt). A field too large for either is
// run-time error 201 (RunError), as in the plate.
struct DayPositions {
    int32_t YRC = 0;  // top of the precipitation bar
    int32_t YDR = 0;  // bottom of the drain bar
    int32_t YPB = 0;  // top of the free-water mark; 0 on a day without a level
};

// The top of the precipitation bar of RCAS tenths of a millimetre.
int32_t RainBarTop(double RCAS);
// The bottom of the drain bar of DRAIN hundredths of a millimetre, below the container bottom YY0.
int32_t DrainBarBottom(double DRAIN, int32_t YY0);
// The top of the mark of PEILB cm of free water, with the container bottom at YY0.
int32_t FreeWaterMarkTop(int32_t PEILB, int32_t YY0);

// A position above as the 16-bit pixel argument the plate draws it with.
int16_t DrawnAt(int32_t position);

// The day's positions with the container bottom at YY0, in the plate's order: precipitation,
// drain, then the free water of a day with a level.
DayPositions DayPositionsOf(const DayFields& day, int32_t YY0);

// Free water below this many cm is marked "o" on the free-water scale of the drain panel;
// more at its height on the soil panel, "*".
bool OnFreeWaterScale(int32_t PEILB);

}  // namespace records
