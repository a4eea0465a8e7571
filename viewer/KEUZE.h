#pragma once
// The command bar: twenty cells along the bottom of the plate; the confirmed cell's command is
// applied to the cursor (or ends the viewer).
#include "GeefLysimFrame.h"

namespace UNTVOCH1 {

void KEUZE(GeefLysimFrame& v);

}  // namespace UNTVOCH1
