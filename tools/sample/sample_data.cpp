/*
 * Turns simulated weather and soil-water balances into the two fixed-width files of the sample
 * set. The calendar, the weather and the four balances are computed in full first; one pass over
 * the days then writes the daily records and, on sampling days, the profile records they point to.
 * Weather, water levels and probe readings draw from separate generators with fixed seeds, so an
 * extra draw in one does not shift the others. Within a stream the order of draws decides the
 * output, so adding or moving one changes the bytes.
 */
#include "sample_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "fields.h"
#include "calendar.h"
#include "lysimeter.h"
#include "random.h"
#include "weather.h"

namespace {

using namespace fields;

// January is labelled with its year, so that every plate shows where a year begins.
constexpr std::string_view kMonthLabels[12] = {"",     "FEB ", "MRT ", "APR ", "MEI ", "JUN ",
                                               "JUL ", "AUG ", "SEP ", "OKT ", "NOV ", "DEC "};
constexpr char kTubeLetters[3] = {'A', 'B', 'C'};

// Places text at the 1-based position of a record.
void Put(std::string& record, int pos, std::string_view text) {
    // The text must end inside the record, or replace would lengthen it and shift every record
    // after it. In 81 characters, four at position 78 just fit (77 + 4 = 81); at 79 they throw.
    if (pos < 1 || pos - 1 + text.size() > record.size()) throw std::length_error("field outside its record");
    record.replace(std::size_t(pos - 1), text.size(), text);
}

// A number right-aligned in its field, padded with leading blanks, as the fields are read.
std::string RightAligned(long value, int width) {
    char text[32];
    std::snprintf(text, sizeof text, "%*ld", width, value);
    // The width given to snprintf is only a minimum: 1000 in a field of three comes out as four
    // characters, which would spill into the next field.
    if (int(std::string_view(text).size()) != width) throw std::length_error("number wider than its field");
    return text;
}

bool IsSamplingDay(const CalendarDay& day) {
    // The first Monday on or after the 1st and on or after the 15th of every month.
    return day.weekday == 0 && (day.day <= 7 || (day.day >= 15 && day.day <= 21));
}

bool TubeCInstalled(const CalendarDay& day) {
    return day.year > 1966 || (day.year == 1966 && day.month >= 7);
}

std::string DailyRecord(const CalendarDay& day, const DayWeather& weather,
                        const std::vector<std::vector<LysimeterDay>>& lysimeters, std::size_t index,
                        SampleRandom& random) {
    std::string record(kDailyRecordSize, ' ');
    char stamp[16];
    // Year and day of the year: 1 February 1963 becomes 1963032.
    std::snprintf(stamp, sizeof stamp, "%04d%03d", day.year, day.dayOfYear);
    Put(record, 1, stamp);
    Put(record, kMonthLabel,
        day.month == 1 ? std::to_string(day.year) : std::string(kMonthLabels[day.month - 1]));
    char dayOfMonth[8];
    std::snprintf(dayOfMonth, sizeof dayOfMonth, "%02d", day.day);
    Put(record, kDayOfMonth, dayOfMonth);
    Put(record, kWeekday, kWeekdayCodes[day.weekday]);
    Put(record, kPrecipitation, RightAligned(weather.precipitationTenths, kPrecipitationWidth));
    record[kPrecipitationCode - 1] = weather.code;
    // The levels are read on working days only.
    const bool levelRead = day.weekday < 5;
    for (int l = 1; l <= 4; ++l) {
        const LysimeterDay& state = lysimeters[std::size_t(l - 1)][index];
        const int pos = LysimeterPos(l);
        Put(record, pos + kDrainOffset, RightAligned(state.drainHundredths, kDrainWidth));
        if (levelRead) {
            // One reading in five is off by a centimetre, up or down with equal chance. The second
            // draw happens only then, so the stream moves on by one or two numbers.
            const double jitter = random.chance(0.2) ? (random.chance(0.5) ? 1 : -1) : 0;
            // The lower bound matters when the container is nearly empty: 0.3 cm rounds to 0, and
            // a jitter of -1 would put the level below the bottom.
            const long level =
                std::max(long(kContainerBottomLevel),
                         kContainerBottomLevel + std::lround(state.freeWaterCm) + long(jitter));
            Put(record, pos + kLevelOffset, RightAligned(level, kLevelWidth));
        } else {
            // On Saturdays and Sundays the level field stays blank and this flag is set instead.
            record[std::size_t(pos + kLevelFlagOffset - 1)] = '9';
        }
    }
    return record;
}

std::string ProfileRecord(const CalendarDay& day, int lysimeter, int tube, const LysimeterDay& state,
                          const double (&offsets)[kReadings], SampleRandom& random) {
    std::string record(kProfileRecordSize, ' ');
    char head[32];
    std::snprintf(head, sizeof head, "%04d%02d%02d L%d %c", day.year, day.month, day.day, lysimeter,
                  kTubeLetters[tube]);
    Put(record, 1, head);
    // Before tube C was installed its record still gets a head, with blank readings, so every
    // sampling day adds the same number of records.
    if (tube == 2 && !TubeCInstalled(day)) return record;
    const LysimeterSoil& soil = kLysimeterSoils[lysimeter - 1];
    for (int k = 0; k < kReadings; ++k) {
        // Drawn before the gap is decided, so a missing reading uses up the same two random
        // numbers as a written one and leaves its field blank.
        const int reading = MoistureReading(soil, state, kReadingDepthCm[k], offsets[k], random);
        // Now and then the probe gave no reading at one depth.
        if (random.chance(0.004)) continue;
        Put(record, ReadingPos(k), RightAligned(reading, kReadingWidth));
    }
    return record;
}

}  // namespace

SampleDataSet MakeSampleDataSet() {
    SampleRandom weatherRandom(0x1963'0101);
    SampleRandom levelRandom(0x1963'0102);
    SampleRandom profileRandom(0x1963'0103);

    const std::vector<CalendarDay> days = SampleCalendar();
    const std::vector<DayWeather> weather = SampleWeather(days, weatherRandom);
    std::vector<std::vector<LysimeterDay>> lysimeters;
    for (const LysimeterSoil& soil : kLysimeterSoils) lysimeters.push_back(SimulateLysimeter(soil, weather));

    // Every tube reads a little above or below its lysimeter's mean, the same at every sampling.
    double tubeOffsets[4][3][kReadings];
    // All offsets are drawn before the first reading, for three tubes per lysimeter whatever
    // TubeCount says.
    for (auto& lysimeter : tubeOffsets)
        for (auto& tube : lysimeter)
            for (double& offset : tube) offset = profileRandom.uniform(-12, 12);

    SampleDataSet set;
    set.daily.reserve(days.size() * kDailyRecordSize);
    long profileRecords = 0;
    for (std::size_t i = 0; i < days.size(); ++i) {
        std::string record = DailyRecord(days[i], weather[i], lysimeters, i, levelRandom);
        if (IsSamplingDay(days[i])) {
            for (int l = 1; l <= 4; ++l) {
                const int pos = LysimeterPos(l);
                // The pointer counts profile records from 0 and must be written before the tube
                // loop moves the count on. With ten records a sampling day, lysimeter 1 gets 0 on
                // 7 January 1963 and 10 on 21 January. On other days the field stays blank.
                Put(record, pos + kPointerOffset, RightAligned(profileRecords, kPointerWidth));
                for (int tube = 0; tube < TubeCount(l); ++tube) {
                    set.profiles += ProfileRecord(days[i], l, tube, lysimeters[std::size_t(l - 1)][i],
                                                  tubeOffsets[l - 1][tube], profileRandom);
                    ++profileRecords;
                }
            }
        }
        set.daily += record;
    }
    return set;
}
