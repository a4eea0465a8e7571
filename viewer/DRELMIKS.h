#pragma once
// The main module: the language choice, the introduction screen and the main sequence. Its
// variables (TAAL, KTL, KMM, UIT, KR) are the current run's: Program().main.
#include <cstdint>

namespace DRELMIKS {

inline constexpr uint16_t FNT = 0;

// The language bar: cells 1 to 3 (Dutch, English, German); cell K's highlight is the rectangle
// from x kLanguageBarLeftX + kLanguageCellWidth * (K - 1) to one pixel short of the next cell's
// left, y kLanguageBarTopY to kLanguageBarBottomY.
inline constexpr int16_t kLanguageCells = 3;
inline constexpr int16_t kLanguageBarLeftX = 178;
inline constexpr int16_t kLanguageCellWidth = 96;
inline constexpr int16_t kLanguageBarTopY = 452;
inline constexpr int16_t kLanguageBarBottomY = 476;

void INITIEER();
void KIESTAAL();

// The main sequence: window, start values, language screen, captions, viewer.
void MainSequence();

}  // namespace DRELMIKS
