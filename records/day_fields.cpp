/*
 * Decodes one lysimeter's fields of a daily record by cutting text at distances from POS and
 * converting it to numbers.
 */
#include "day_fields.h"

#include "Val.h"
#include "checked.h"

namespace records {

using namespace fields;

bool LevelObserved(std::string_view record, int16_t POS) {
    // Positions count from 1, so for POS 22 the flag is character 46, index 45. The index is not
    // checked: the record must reach that far.
    return record[std::size_t(Add(POS, kLevelFlagOffset) - 1)] != '9';
}

int32_t FreeWaterCm(std::string_view levelText) {
    int FC = 0;  // parse error position, never examined
    const int32_t reading = ValInt(levelText, FC);
    // A reading of 140 gives 15 cm, one of 0 gives -125.
    return Checked<int32_t>(Sub(reading, kContainerBottomLevel));
}

bool Sampled(std::string_view record, int16_t POS) {
    return Cut(record, Add(POS, kPointerOffset), kPointerWidth) != kNoProfile;
}

DayFields DecodeDay(std::string_view record, int16_t POS) {
    DayFields day;
    int FC = 0;  // parse error position, never examined
    day.RCAS = ValReal(Cut(record, kPrecipitation, kPrecipitationWidth), FC);
    day.DRAIN = ValReal(Cut(record, Add(POS, kDrainOffset), kDrainWidth), FC);
    day.PEILDAG = LevelObserved(record, POS);
    if (day.PEILDAG) day.PEILB = FreeWaterCm(Cut(record, Add(POS, kLevelOffset), kLevelWidth));
    day.sampled = Sampled(record, POS);
    return day;
}

}  // namespace records
