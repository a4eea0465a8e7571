#pragma once
// The water-balance plate: clears the window and draws the plate for the current cursor.
#include "GeefLysimFrame.h"

namespace UNTVOCH1 {

void MAAKPLAAT(GeefLysimFrame& v);

// The window start rule: the first record of the plate's window for RECNR. A negative request
// becomes 0 (RECNR too) and a request past the last window is held at the last one, each with
// the audible signal. A file of fewer than 93 records starts its window at 0.
int32_t WindowStart();

}  // namespace UNTVOCH1
