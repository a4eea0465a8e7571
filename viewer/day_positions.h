#pragma once
// Where one day of the plate is drawn. The arithmetic lives with the records
// (plate_positions.h), where the data checker asks the same functions which fields stop the
// viewer; the plate takes it from there.
#include "plate_positions.h"

namespace UNTVOCH1 {

using records::DayPositions;
using records::DayPositionsOf;
using records::OnFreeWaterScale;

}  // namespace UNTVOCH1
