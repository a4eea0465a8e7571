// The command bar: twenty cells along the bottom of the plate, a highlight moved by the arrow
// keys, and the command of the confirmed cell applied to the cursor.
#include "UNTGRAPHICS.h"
#include "UNTPROGDELEN.h"
#include "WinGraph.h"
#include "checked.h"
#include "KEUZE.h"
#include "ProgramState.h"
#include "plate_geometry.h"

namespace UNTVOCH1 {

namespace {

// The outline of command cell k; cell 20 reaches x 640, one column past the window.
void CellFrame(int16_t k) {
    Rectangle(Checked<int16_t>(Mul(Sub(k, 1), kCommandCellWidth)), kCommandBarTopY,
              Checked<int16_t>(Mul(k, kCommandCellWidth)), kCommandBarBottomY);
}

void StepDays(int32_t days) {
    int32_t& RECNR = Program().data.RECNR;
    RECNR = Checked<int32_t>(Add(RECNR, days));
}

}  // namespace

void KEUZE(GeefLysimFrame& v) {
    using namespace UNTGRAPHICS;
    ProgramState& p = Program();
    UNTVOCH0::Variables& d = p.data;

    SetLineStyle(SolidLn, 0, 1);
    GRETIKET(kCommandBarLeftX, kCommandBarTopY, kCommandBarRightX, kCommandBarBottomY, Red, Red);
    GRKLEUR(Yellow);
    OutTextXY(kCommandLabelX, YBALK, p.captions.SBALK);
    do {
        GRKLEUR(Yellow);
        CellFrame(v.KSP);
        v.KMM = v.KSP;
        {
            const BarWaitScope waiting({WaitingBar::Command, v.KSP, v.ADRES});
            UNTPROGDELEN::KIES(v.KSP, 1, kCommandCells, p.keys.KR, v.UIT);
        }
        GRKLEUR(Red);  // erases the frame of the cell highlighted before the key
        CellFrame(v.KMM);
    } while (!v.UIT);
    GRKLEUR(Yellow);  // the next plate's bars take this fill

    switch (v.KSP) {
        case 1: StepDays(-365); break;
        case 2: StepDays(-91); break;
        case 3: StepDays(-30); break;
        case 4: StepDays(-7); break;
        case 5: StepDays(-1); break;
        case 6: StepDays(1); break;
        case 7: StepDays(7); break;
        case 8: StepDays(30); break;
        case 9: StepDays(91); break;
        case 10: StepDays(365); break;
        case 11: v.STOPPEN = true; break;
        case 12: d.LYSIM = 1; break;
        case 13: d.LYSIM = 2; break;
        case 14: d.LYSIM = 3; break;
        case 15: d.LYSIM = 4; break;
        case 16: d.COR = !d.COR; break;
        case 17: d.BUIS = 1; break;
        case 18: d.BUIS = 2; break;
        case 19: d.BUIS = 3; break;
        case 20: d.BUIS = 4; break;
    }
}

}  // namespace UNTVOCH1
