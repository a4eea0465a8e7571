#pragma once
// Where the plate and its moisture profiles lie in the window: every coordinate and scale they
// are drawn with, named once for the drawing code and the tests.
#include <cstdint>

#include "checked.h"

namespace UNTVOCH1 {

inline constexpr int16_t Y0 = 95;             // precipitation base line
inline constexpr int16_t DX = 6;              // width of a day column
inline constexpr long double SCHAAL = 0.15L;  // pixels per tenth of a millimetre

// Pixel arguments are 16-bit; a value outside that range is a range error.
template <class T>
int16_t Px(T value) {
    return Checked<int16_t>(value);
}

}  // namespace UNTVOCH1
