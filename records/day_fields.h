#pragma once
// The fields of one lysimeter in a daily record, decoded as the plate and the export read them.
#include <cstdint>
#include <string_view>

#include "fields.h"

namespace records {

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

// The day in `record` (the 81 characters of a daily record) for the lysimeter whose fields
// start at POS (fields::LysimeterPos). Fields that do not convert count as 0, as everywhere in
// the records.
DayFields DecodeDay(std::string_view record, int16_t POS);

// The parts of DecodeDay that the data checker asks one by one. A level was observed that day
// (PEILDAG): any flag but "9".
bool LevelObserved(std::string_view record, int16_t POS);
// The free water of a level field's text (PEILB), in cm: the reading above the container bottom.
int32_t FreeWaterCm(std::string_view levelText);
// The day has a sampling: its profile pointer is not blank.
bool Sampled(std::string_view record, int16_t POS);

// The text of `width` characters at 1-based `pos` of a record, as the layouts count, cut at
// the record's end; empty for a position outside the record.
inline std::string_view Cut(std::string_view record, int pos, int width) {
    if (pos < 1 || std::size_t(pos) > record.size()) return {};
    return record.substr(std::size_t(pos - 1), std::size_t(width));
}

}  // namespace records
