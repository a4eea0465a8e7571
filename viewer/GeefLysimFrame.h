#pragma once
// The working state the viewer's procedures share while the viewer runs: the command bar's
// cursor and, set by the plate for its moisture profiles, the plate's window and geometry. A
// day's own values are not kept here: the plate decodes and places each day as it draws it.
#include <cstdint>

namespace UNTVOCH1 {

struct GeefLysimFrame {
    int16_t KSP = 11;      // highlighted command cell, 1 to 20
    int16_t KMM = 11;      // the cell highlighted before the last key
    bool UIT = false;      // the last key confirmed
    bool STOPPEN = false;  // the exit command has been chosen
    int32_t ADRES = 0;     // first record of the plate's window
    int16_t TELLER = 0;    // window records read so far
    int16_t XX = 0;        // left x of the current day column
    int32_t YY0 = 0;       // container-bottom line
    int32_t YYOP = 0;      // soil-surface line
    int32_t YYVV = 0;      // lowest base line
};

}  // namespace UNTVOCH1
