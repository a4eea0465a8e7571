#pragma once
// Menu keys and the audible signal.
#include <cstdint>

namespace UNTPROGDELEN {

// The unit's variable, held by the program's context: the key the command bar reads into.
struct Variables {
    char KR = 0;
};

// Discards the keys typed ahead, then waits for the next key; of a two-character key only its
// code character is returned (arrows: "H" up, "K" left, "M" right, "P" down).
void LEESKEY(char& CH);
// One step of a menu highlight, as both menus take it: reads a key into KR with LEESKEY; "H"
// and "K" step KK back, "M" and "P" forward, wrapping within NN to NX, and leave UIT false; any
// other key sets UIT and leaves KK as it is.
void KIES(int16_t& KK, int16_t NN, int16_t NX, char& KR, bool& UIT);
// Writes BEL to standard output and flushes it; never fails, never ends the program.
void FLUITEN();

}  // namespace UNTPROGDELEN
