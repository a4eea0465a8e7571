/*
 * Translates a press on the picture into key strokes: the point becomes a cell number counted from
 * 1, and the distance from the highlighted cell becomes arrow keys closed by Enter.
 */
#include "bar_presses.h"

#include "DRELMIKS.h"
#include "plate_geometry.h"

std::optional<int16_t> CellAt(WaitingBar bar, PicturePoint point) {
    using namespace DRELMIKS;
    using namespace UNTVOCH1;
    switch (bar) {
        case WaitingBar::Language: {
            const int right = kLanguageBarLeftX + kLanguageCells * kLanguageCellWidth;  // one past
            if (point.y < kLanguageBarTopY || point.y > kLanguageBarBottomY) return std::nullopt;
            if (point.x < kLanguageBarLeftX || point.x >= right) return std::nullopt;
            return int16_t((point.x - kLanguageBarLeftX) / kLanguageCellWidth + 1);
        }
        case WaitingBar::Command: {
            // Neighbouring cells share their outline's column; it belongs to the cell on its right.
            if (point.y < kCommandBarTopY || point.y > kCommandBarBottomY) return std::nullopt;
            if (point.x < 0 || point.x >= kCommandCells * kCommandCellWidth) return std::nullopt;
            // Integer division puts x = 31 in cell 1 and x = 32 in cell 2; the last column let
            // through, 639, gives cell 20.
            return int16_t(point.x / kCommandCellWidth + 1);
        }
        case WaitingBar::None: break;
    }
    return std::nullopt;
}

std::vector<Key> KeysToCell(int16_t from, int16_t to) {
    // The larger number comes first in the subtraction, so the unsigned count cannot wrap. From 5
    // to 2 gives three Lefts; equal cells give no arrow, just the Enter below.
    std::vector<Key> keys(std::size_t(from > to ? from - to : to - from), from > to ? keys::Left : keys::Right);
    keys.push_back(keys::Enter);
    return keys;
}

std::vector<Key> KeysForPressOn(const BarWait& wait, PicturePoint point) {
    const std::optional<int16_t> cell = CellAt(wait.bar, point);
    if (!cell) return {};
    return KeysToCell(wait.cell, *cell);
}
