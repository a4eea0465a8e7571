#pragma once
// The lysimeter viewer: the captions of the chosen language and the viewer itself. The captions
// are the current run's: Program().captions.
#include <cstdint>

namespace UNTVOCH1 {

// Sets all eleven captions for language 1 (Dutch), 2 (English) or 3 (German); any other
// number leaves them as they are.
void BIJSCHRIFT(int16_t TAAL);

// The viewer: plate and command bar in turn until the exit command; then the window is
// cleared to the plate's background and the viewer returns.
void GEEFLYSIM();

}  // namespace UNTVOCH1
