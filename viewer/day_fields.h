#pragma once
// The fields of one lysimeter in a daily record, decoded as the plate reads them.
#include <cstdint>
#include <string_view>

#include "ShortString.h"
#include "fields.h"

namespace UNTVOCH1 {

// A profile pointer of blanks: no sampling that day.
inline constexpr std::string_view kNoProfile = "     ";
static_assert(kNoProfile.size() == fields::kPointerWidth);

struct DayFields {
    double RCAS = 0;       // precipitation, tenths of a millimetre
    double DRAIN = 0;      // drain outflow, hundredths of a millimetre
    bool PEILDAG = false;  // a level was observed: any flag but "9"
    int32_t PEILB = 0;     // free water on the container bottom, cm; 0 unless PEILDAG
    bool sampled = false;  // the profile pointer is not blank
};

// The day in SREC for the lysimeter whose fields start at POS (fields::LysimeterPos). Fields
// that do not convert count as 0, as everywhere in the records.
DayFields DecodeDay(const ShortString<fields::kDailyRecordSize>& SREC, int16_t POS);

}  // namespace UNTVOCH1
