/*
 * Turns key presses into steps of a menu highlight, and rings the bell.
 */
#include "UNTPROGDELEN.h"

#include "WinCrt.h"
#include "bell.h"
#include "checked.h"

namespace UNTPROGDELEN {

void LEESKEY(char& CH) {
    char TTS;
    while (KeyPressed()) TTS = ReadKey();
    (void)TTS;
    do {
        CH = ReadKey();
    } while (CH == 0);
}

void KIES(int16_t& KK, int16_t NN, int16_t NX, char& KR, bool& UIT) {
    LEESKEY(KR);
    UIT = false;
    switch (KR) {
        case 'H':
        case 'K':
            // With NN 1 and NX 4, a step back from 3 gives 2 and from 1 wraps to 4; Checked
            // narrows Sub's 32-bit result.
            KK = KK > NN ? Checked<int16_t>(Sub(KK, 1)) : NX;
            break;
        case 'M':
        case 'P':
            KK = KK < NX ? Checked<int16_t>(Add(KK, 1)) : NN;
            break;
        default:
            UIT = true;
    }
}

void FLUITEN() { RingBell(); }

}  // namespace UNTPROGDELEN
