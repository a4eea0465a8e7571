#include "UNTVOCH0.h"

#include <algorithm>

#include "ProgramState.h"
#include "checked.h"

namespace UNTVOCH0 {

void UNTVOCH0_INIT() {
    Variables& d = Program().data;
    d.F.open(NAAMVOBAL, d.REC.DATA.size());
    d.SREC.setLength(d.REC.DATA.size());
    d.FV.open(NAAMVOCHT, d.RECV.DATA.size());
    d.SRECV.setLength(d.RECV.DATA.size());
    d.XRECNR = Checked<int32_t>(Sub(d.F.size(), 1));
}

void ReadDailyRecord() {
    Variables& d = Program().data;
    d.F.read(d.REC.DATA.data());
    std::copy(d.REC.DATA.begin(), d.REC.DATA.end(), &d.SREC[1]);
}

void ReadProfileRecord() {
    Variables& d = Program().data;
    d.FV.read(d.RECV.DATA.data());
    std::copy(d.RECV.DATA.begin(), d.RECV.DATA.end(), &d.SRECV[1]);
}

void LookAtTheFilesAgain() {
    Variables& d = Program().data;
    d.F.lookAgain();
    d.FV.lookAgain();
}

}  // namespace UNTVOCH0
