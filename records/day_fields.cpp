#include "day_fields.h"

#include "Val.h"
#include "checked.h"

namespace records {

DayFields DecodeDay(std::string_view record, int16_t POS) {
    using namespace fields;
    DayFields day;
    int FC = 0;  // parse error position, never examined
    day.RCAS = ValReal(Cut(record, kPrecipitation, kPrecipitationWidth), FC);
    day.DRAIN = ValReal(Cut(record, Add(POS, kDrainOffset), kDrainWidth), FC);
    day.PEILDAG = record[std::size_t(Add(POS, kLevelFlagOffset) - 1)] != '9';
    if (day.PEILDAG) {
        const int32_t reading = ValInt(Cut(record, Add(POS, kLevelOffset), kLevelWidth), FC);
        day.PEILB = Checked<int32_t>(Sub(reading, kContainerBottomLevel));
    }
    day.sampled = Cut(record, Add(POS, kPointerOffset), kPointerWidth) != kNoProfile;
    return day;
}

}  // namespace records
