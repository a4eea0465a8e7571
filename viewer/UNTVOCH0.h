#pragma once
// The observation data: the start-up that opens both record files, and the reads that keep each
// record's text copy. The module's variables (files, buffers, text copies, record count and
// cursor) are the current run's: Program().data.
#include <cstdint>

#include "fields.h"

namespace UNTVOCH0 {

inline constexpr const char* NAAMVOBAL = fields::kDailyFileName;
inline constexpr const char* NAAMVOCHT = fields::kProfileFileName;

// The module's start-up, called first thing in the program: opens DRELMIKS.WN1, then
// DRELMIKS.WN2, in the working directory (a failed open is a run-time error) and sets XRECNR.
void UNTVOCH0_INIT();

// Reads the next record of F into REC and copies it into SREC; likewise FV, RECV, SRECV.
void ReadDailyRecord();
void ReadProfileRecord();

// Each plate reads both files as they are at its start: records read for an earlier plate are
// read again.
void LookAtTheFilesAgain();

}  // namespace UNTVOCH0
