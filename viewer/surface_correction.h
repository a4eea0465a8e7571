#pragma once
// The estimated surface-height correction, per lysimeter and tube.
#include <array>
#include <cstdint>

namespace UNTVOCH1 {

// Surface-height correction in pixels (cm), indexed from 1 by (LYSIM - 1) * 4 + BUIS.
inline constexpr std::array<int16_t, 17> NPC = {0,   11,  17,  14,  14,  -2,  -2,  -2, -2,
                                                -14, -14, -14, -14, -17, -17, -17, -17};

// The correction of the selected lysimeter and tube (LYSIM, BUIS) of the current run.
int16_t SurfaceCorrection();

}  // namespace UNTVOCH1
