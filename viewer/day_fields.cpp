/*
 * Decodes one lysimeter's day from the record's text: precipitation has a fixed place in the
 * record, while the other fields lie at offsets from POS.
 */
#include "day_fields.h"

#include "Val.h"
#include "checked.h"

namespace UNTVOCH1 {

DayFields DecodeDay(const ShortString<fields::kDailyRecordSize>& SREC, int16_t POS) {
    using namespace fields;
    DayFields day;
    int FC = 0;  // parse error position, never examined
    day.RCAS = ValReal(SREC.copy(kPrecipitation, kPrecipitationWidth), FC);
    day.DRAIN = ValReal(SREC.copy(Add(POS, kDrainOffset), kDrainWidth), FC);
    day.PEILDAG = SREC[Add(POS, kLevelFlagOffset)] != '9';
    // Without a level PEILB stays 0, which a real reading can also give; PEILDAG tells them apart.
    if (day.PEILDAG) {
        const int32_t reading = ValInt(SREC.copy(Add(POS, kLevelOffset), kLevelWidth), FC);
        day.PEILB = Checked<int32_t>(Sub(reading, kContainerBottomLevel));
    }
    day.sampled = SREC.copy(Add(POS, kPointerOffset), kPointerWidth) != kNoProfile;
    return day;
}

}  // namespace UNTVOCH1
