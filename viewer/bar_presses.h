#pragma once
// What a press on the picture means to the bar that waits for a key: the cell it hits, and the
// keys that move the highlight there and confirm it, as a reader would type them.
#include <cstdint>
#include <optional>
#include <vector>

#include "ProgramState.h"
#include "backend.h"
#include "keys.h"

// The cell of `bar` at `point`; none outside its cells or when no bar waits.
std::optional<int16_t> CellAt(WaitingBar bar, PicturePoint point);
// Left once for every cell from `from` back to `to`, or Right for every cell forward, then Enter:
// the bar wraps around at its ends, but a press never makes use of that.
std::vector<Key> KeysToCell(int16_t from, int16_t to);
// The keys a press at `point` stands for while `wait` waits; none outside the waiting bar.
std::vector<Key> KeysForPressOn(const BarWait& wait, PicturePoint point);
