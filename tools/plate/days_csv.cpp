#include "days_csv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "file_closer.h"
#include "GEEFPROFIEL.h"
#include "ProgramState.h"
#include "UNTVOCH0.h"
#include "day_fields.h"
#include "fields.h"

namespace {

// Text fields are quoted, with quotes doubled, so any byte of a record stays one field.
std::string CsvText(std::string_view text) {
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

bool WriteDaysCsv(const std::string& path, int32_t windowStart, int16_t days, const PlateView& view,
                  std::string& why) {
    using UNTVOCH0::ReadDailyRecord;
    UNTVOCH0::Variables& d = Program().data;
    auto& F = d.F;
    const auto& SREC = d.SREC;
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "w"));
    if (!out) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    std::string header = "record,month,day,weekday,precipitation_mm,drain_mm,free_water_cm";
    for (int k = 0; k < fields::kReadings; ++k)
        header += ",moisture_" + std::to_string(fields::kReadingDepthCm[k]) + "cm";
    std::fprintf(out.get(), "%s\n", header.c_str());

    const int16_t pos = fields::LysimeterPos(view.lysimeter);
    F.seek(windowStart);
    for (int16_t day = 0; day < days; ++day) {
        ReadDailyRecord();
        const UNTVOCH1::DayFields today = UNTVOCH1::DecodeDay(SREC, pos);
        std::string line = std::to_string(windowStart + day);
        line += "," + CsvText(SREC.copy(fields::kMonthLabel, fields::kMonthLabelWidth));
        line += "," + CsvText(SREC.copy(fields::kDayOfMonth, fields::kDayOfMonthWidth));
        line += "," + CsvText(SREC.copy(fields::kWeekday, fields::kWeekdayWidth));
        line += "," + Number(today.RCAS / 10);    // tenths of a millimetre
        line += "," + Number(today.DRAIN / 100);  // hundredths of a millimetre
        line += ",";
        if (today.PEILDAG) line += std::to_string(today.PEILB);
        if (today.sampled) {
            const UNTVOCH1::ProfileTable table = UNTVOCH1::ReadProfile(pos);
            for (int k = 0; k < fields::kReadings; ++k) {
                const double value = table[view.tube][k];
                line += value > 0 ? "," + Number(value) : std::string(",");
            }
        } else {
            line += std::string(fields::kReadings, ',');
        }
        std::fprintf(out.get(), "%s\n", line.c_str());
    }
    if (std::fflush(out.get()) != 0) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
