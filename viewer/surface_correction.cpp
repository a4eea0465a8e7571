/*
 * Looks up the surface-height correction for the current run's lysimeter and tube, raising a range
 * error outside the table.
 */
#include "surface_correction.h"

#include "ProgramState.h"
#include "checked.h"

namespace UNTVOCH1 {

int16_t SurfaceCorrection() {
    const UNTVOCH0::Variables& d = Program().data;
    // Four tubes per lysimeter: lysimeter 2, tube 3 gives 1 * 4 + 3 = 7, so -2.
    const auto index = Add(Mul(Sub(d.LYSIM, 1), 4), d.BUIS);
    if (index < 1 || index >= int32_t(NPC.size())) RunError(kErrorRange);
    return NPC[index];
}

}  // namespace UNTVOCH1
