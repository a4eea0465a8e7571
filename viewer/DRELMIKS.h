#pragma once
// The main module: the language choice, the introduction screen and the main sequence. Its
// variables (TAAL, KTL, KMM, UIT, KR) are the current run's: Program().main.
#include <cstdint>

namespace DRELMIKS {

inline constexpr uint16_t FNT = 0;

void INITIEER();
void KIESTAAL();

// The main sequence: window, start values, language screen, captions, viewer.
void MainSequence();

}  // namespace DRELMIKS
