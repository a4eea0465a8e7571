#pragma once
// The moisture profile of one sampling day, drawn around its day column on the plate.
#include <cstdint>

#include "GeefLysimFrame.h"
#include "profile_readings.h"

namespace UNTVOCH1 {

// PPS is the lysimeter's field position in the daily record (22, 27, 32 or 37, see
// fields::LysimeterPos); the day's profile pointer lies at PPS + 40.
void GEEFPROFIEL(GeefLysimFrame& v, int16_t PPS);

// The readings of one sampling as the profile graph uses them (records::ProfileTable). Reads the
// two or three tube records the day's pointer at PPS + 40 in SREC leads to, and sets RECNRV,
// RECV and SRECV.
using records::ProfileTable;
ProfileTable ReadProfile(int16_t PPS);

}  // namespace UNTVOCH1
