#pragma once
// The readings of one sampling, read from the profile file where a daily record's pointer
// leads.
#include <array>
#include <cstdint>
#include <string_view>

#include "fields.h"
#include "recfile.h"

namespace records {

// Row 0 counts the readings above 0 per depth, rows 1 to 3 hold tubes A, B and C, row 4 the
// tubes' mean: their sum divided by the readings above 0, or the sum (0 or less) without any.
using ProfileTable = std::array<std::array<double, fields::kReadings>, 5>;

// The profile record the pointer of the lysimeter at PPS in `dailyRecord` leads to: the first
// tube's. A pointer that does not convert leads to record 0.
int32_t ProfilePointer(std::string_view dailyRecord, int16_t PPS);

// Reads the two or three tube records (fields::TubeCountAt(PPS)) from record `first` of the
// profile file on, each into `record` (fields::kProfileRecordSize bytes; the last tube's stays
// there), and tables their readings. A failed positioning or read is the file's run-time error.
ProfileTable ReadProfileReadings(RecordFile& FV, int32_t first, int16_t PPS, char* record);

}  // namespace records
