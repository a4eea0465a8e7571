// The viewer: the plate and the command bar in turn until the exit command.
#include "GeefLysimFrame.h"
#include "KEUZE.h"
#include "MAAKPLAAT.h"
#include "ProgramState.h"
#include "UNTVOCH1.h"
#include "WinGraph.h"

namespace UNTVOCH1 {

void GEEFLYSIM() {
    UNTVOCH0::Variables& d = Program().data;
    GeefLysimFrame v;  // the state the plate, the profiles and the command bar share

    d.RECNR = 1461;  // 1 January 1967
    d.LYSIM = 3;
    d.BUIS = 4;  // the mean profile
    d.COR = false;
    v.KSP = 11;  // the bar opens on the exit cell
    v.KMM = 11;
    v.STOPPEN = false;

    do {
        MAAKPLAAT(v);
        KEUZE(v);
    } while (!v.STOPPEN);

    ClearViewPort();  // to the plate's background, Blue
}

}  // namespace UNTVOCH1
