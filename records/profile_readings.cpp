#include "profile_readings.h"

#include "Val.h"
#include "checked.h"
#include "day_fields.h"

namespace records {

int32_t ProfilePointer(std::string_view dailyRecord, int16_t PPS) {
    int FC = 0;  // parse error position, never examined
    return ValInt(Cut(dailyRecord, Add(PPS, fields::kPointerOffset), fields::kPointerWidth), FC);
}

ProfileTable ReadProfileReadings(RecordFile& FV, int32_t first, int16_t PPS, char* record) {
    ProfileTable AV{};
    const int16_t BX = int16_t(fields::TubeCountAt(PPS));
    const std::string_view SRECV(record, fields::kProfileRecordSize);
    int FC = 0;  // parse error position, never examined
    FV.seek(first);
    for (int16_t BB = 1; BB <= BX; ++BB) {
        FV.read(record);
        for (int16_t PP = 0; PP < fields::kReadings; ++PP) {
            const int32_t GG = ValInt(Cut(SRECV, fields::ReadingPos(PP), fields::kReadingWidth), FC);
            AV[BB][PP] = GG;
            AV[4][PP] = AV[4][PP] + GG;  // every reading, whatever its sign
            if (GG > 0) AV[0][PP] = AV[0][PP] + 1;
        }
    }
    // The mean divides by the readings above 0 only; without any, the sum stays (0 or less).
    for (int16_t PP = 0; PP < fields::kReadings; ++PP)
        if (AV[0][PP] > 0) AV[4][PP] = AV[4][PP] / AV[0][PP];
    return AV;
}

}  // namespace records
