/*
 * Loads fixed-size records from the two data files into the run's buffers, with a text copy beside
 * each. UNTVOCH0_INIT must come first: it sets the copies' lengths, and the reads replace only the
 * characters.
 */
#include "UNTVOCH0.h"

#include <cstring>

#include "ProgramState.h"
#include "checked.h"

namespace UNTVOCH0 {

void UNTVOCH0_INIT() {
    Variables& d = Program().data;
    d.F.open(NAAMVOBAL, d.REC.DATA.size());
    d.SREC.setLength(d.REC.DATA.size());
    d.FV.open(NAAMVOCHT, d.RECV.DATA.size());
    d.SRECV.setLength(d.RECV.DATA.size());
    // An empty F gives -1.
    d.XRECNR = Checked<int32_t>(Sub(d.F.size(), 1));
}

void ReadDailyRecord() {
    Variables& d = Program().data;
    d.F.read(d.REC.DATA.data());
    std::memcpy(&d.SREC[1], d.REC.DATA.data(), d.REC.DATA.size());
}

void ReadProfileRecord() {
    Variables& d = Program().data;
    d.FV.read(d.RECV.DATA.data());
    std::memcpy(&d.SRECV[1], d.RECV.DATA.data(), d.RECV.DATA.size());
}

void LookAtTheFilesAgain() {
    Variables& d = Program().data;
    d.F.lookAgain();
    d.FV.lookAgain();
}

}  // namespace UNTVOCH0
