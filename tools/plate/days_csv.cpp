#include "days_csv.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "file_closer.h"
#include "ProgramState.h"
#include "cell_text.h"
#include "day_fields.h"
#include "fields.h"
#include "native_path.h"
#include "profile_readings.h"

namespace {

// A record's text field as a quoted UTF-8 cell. The records are Windows-1252; a byte that is no
// printable character there (NUL to US, DEL, and the five bytes it leaves unassigned) is written
// \xHH and a backslash \\, as drelmiks-table writes raw_fields, so every byte can be told back and
// no byte can end the row. Quotes are doubled.
std::string CsvText(std::string_view bytes) {
    std::string text;
    table::AppendEscaped(text, bytes, '\\');
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

bool WriteLine(std::FILE* out, std::string line) {
    line += '\n';
    return std::fwrite(line.data(), 1, line.size(), out) == line.size();
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

bool WriteDaysCsv(const std::string& path, int32_t windowStart, int16_t days, const PlateView& view,
                  std::string& why) {
    // The run's open files; the export keeps its own record buffers.
    RecordFile& F = Program().data.F;
    RecordFile& FV = Program().data.FV;
    char daily[fields::kDailyRecordSize];
    char profile[fields::kProfileRecordSize];
    const std::string_view record(daily, sizeof daily);
    std::unique_ptr<std::FILE, FileCloser> out(OpenFile(PathFromUtf8(path), "wb"));
    if (!out) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    std::string header = "record,month,day,weekday,precipitation_mm,drain_mm,free_water_cm";
    for (int k = 0; k < fields::kReadings; ++k)
        header += ",moisture_" + std::to_string(fields::kReadingDepthCm[k]) + "cm";
    bool written = WriteLine(out.get(), header);

    const int16_t pos = fields::LysimeterPos(view.lysimeter);
    F.seek(windowStart);
    for (int16_t day = 0; day < days; ++day) {
        F.read(daily);
        const records::DayFields today = records::DecodeDay(record, pos);
        std::string line = std::to_string(windowStart + day);
        line += "," + CsvText(records::Cut(record, fields::kMonthLabel, fields::kMonthLabelWidth));
        line += "," + CsvText(records::Cut(record, fields::kDayOfMonth, fields::kDayOfMonthWidth));
        line += "," + CsvText(records::Cut(record, fields::kWeekday, fields::kWeekdayWidth));
        line += "," + Number(today.RCAS / 10);    // tenths of a millimetre
        line += "," + Number(today.DRAIN / 100);  // hundredths of a millimetre
        line += ",";
        if (today.PEILDAG) line += std::to_string(today.PEILB);
        if (today.sampled) {
            const records::ProfileTable table =
                records::ReadProfileReadings(FV, records::ProfilePointer(record, pos), pos, profile);
            for (int k = 0; k < fields::kReadings; ++k) {
                const double value = table[view.tube][k];
                line += value > 0 ? "," + Number(value) : std::string(",");
            }
        } else {
            line += std::string(fields::kReadings, ',');
        }
        written = WriteLine(out.get(), line) && written;
    }
    if (std::fflush(out.get()) != 0 || !written) {
        why = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
