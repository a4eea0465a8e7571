#include "data_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "Val.h"
#include "day_fields.h"
#include "fields.h"
#include "plate_positions.h"
#include "plate_scale.h"
#include "profile_readings.h"
#include "recfile.h"
#include "records_of.h"
#include "runerror.h"

namespace {

using namespace fields;
using records::RecordsOf;

constexpr int64_t Pow10(int n) { return n == 0 ? 1 : 10 * Pow10(n - 1); }

// A pointer field holds at most kPointerWidth digits, so however large the files, no daily
// record reaches past this many profile records: the largest pointer plus the most tubes.
constexpr int64_t kReachableProfileRecords =
    Pow10(kPointerWidth) - 1 + std::max({TubeCount(1), TubeCount(2), TubeCount(3), TubeCount(4)});

// The field text in quotes, with every byte that is not printable ASCII as \xNN.
std::string Escaped(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            out += escape;
        }
    }
    return out + "\"";
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The run-time error that `step`, a piece of the viewer's own arithmetic, stops with; 0 when it
// completes.
template <class Step>
int StopsWith(const Step& step) {
    try {
        step();
        return 0;
    } catch (const RuntimeError& error) {
        return error.code;
    }
}

// The run-time error a piece of the plate's arithmetic stops with, for each of the values it
// met. The arithmetic depends on its value alone and a data set repeats few values, so each is
// worked out once; a small table by the value's bits, a new value taking its slot.
class StopMemo {
public:
    template <class Step>
    int of(uint64_t key, const Step& step) {
        // The last value met first: a field often repeats the value of the day before.
        if (last_ && last_->key == key) return last_->stop;
        Slot& slot = slots_[std::size_t((key * 0x9E3779B97F4A7C15u) >> (64 - kBits))];
        if (!slot.used || slot.key != key) slot = {key, StopsWith(step), true};
        last_ = &slot;
        return slot.stop;
    }

private:
    static constexpr int kBits = 12;
    struct Slot {
        uint64_t key = 0;
        int stop = 0;
        bool used = false;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(std::size_t(1) << kBits);
    const Slot* last_ = nullptr;
};

uint64_t BitsOf(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A real as the viewer reads it, for a finding's text: 9e+09.
std::string RealText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A field of one record: its text and positions, and what to call it should it be listed.
struct Field {
    std::string_view text;
    int first = 0;  // 1-based, 0 for the file as a whole
    int last = 0;
    const char* name = "";
    int lysimeter = 0;  // 1 to 4 for a lysimeter's field
    int reading = -1;   // 0 to 14 for a profile reading
};

Field Cut(std::string_view record, int pos, int width, const char* name, int lysimeter = 0) {
    return {record.substr(std::size_t(pos - 1), std::size_t(width)), pos, pos + width - 1, name, lysimeter};
}

std::string FieldName(const Field& f) {
    if (f.lysimeter > 0) return std::string(f.name) + " L" + std::to_string(f.lysimeter);
    if (f.reading >= 0)
        return "reading " + std::to_string(f.reading) + " at " + std::to_string(kReadingDepthCm[f.reading]) +
               " cm";
    return f.name;
}

// The kinds a numeric field's problems are counted under.
struct NumberKinds {
    FindingKind blank, unparsed, negative, stopsViewer;
};
constexpr NumberKinds kPrecipitationKinds{FindingKind::kPrecipitationBlank,
                                          FindingKind::kPrecipitationUnparsed,
                                          FindingKind::kPrecipitationNegative,
                                          FindingKind::kPrecipitationStopsViewer};
constexpr NumberKinds kDrainKinds{FindingKind::kDrainBlank, FindingKind::kDrainUnparsed,
                                  FindingKind::kDrainNegative, FindingKind::kDrainStopsViewer};

// The container bottom of every plate, which the drain bars hang from.
constexpr int32_t YY0 = plate_scale::kContainerBottomY;

class Checker {
public:
    Checker(DataSource& daily, DataSource& profiles, const std::function<void(const Finding&)>& list,
            const CheckOptions& options)
        : daily_(daily, kDailyRecordSize, options.readBytes),
          profiles_(profiles, kProfileRecordSize, options.readBytes),
          list_(list),
          listPerKind_(options.listPerKind),
          firstReachedBy_(std::size_t(std::min(profiles_.records(), kReachableProfileRecords)), -1) {}

    CheckResult run() {
        // A daily file still being written is checked as it grows; the findings about the file
        // as a whole, known at its end, are still listed first.
        holding_ = daily_.source().growing();
        if (!holding_) wholeDailyFile();
        std::string_view record;
        for (int64_t r = 0; daily_.has(r); ++r) {
            if (!daily_.get(r, record, result_.readProblem)) return unread(kDailyFileName);
            dailyRecord(r, record);
        }
        if (holding_) {
            holding_ = false;
            wholeDailyFile();
            for (const Finding& f : held_) list_(f);
            held_.clear();
        }
        partialRecord(FindingKind::kProfilePartialRecord, profiles_);
        for (std::size_t p = 0; p < firstReachedBy_.size(); ++p) {
            if (firstReachedBy_[p] < 0) continue;
            if (!profiles_.get(int64_t(p), record, result_.readProblem)) return unread(kProfileFileName);
            profileRecord(int64_t(p), firstReachedBy_[p], record);
        }
        return result_;
    }

private:
    // Counts the finding; builds its text only when it is among the first of its kind.
    template <class Problem>
    void report(FindingKind kind, int64_t record, const Field& field, const Problem& problem, int stop = 0) {
        if (++result_.found[std::size_t(kind)] > listPerKind_) return;
        Finding f{kind, FileOf(kind), record, FieldName(field), field.first, field.last, problem(), field.lysimeter, stop};
        if (holding_)
            held_.push_back(std::move(f));
        else
            list_(f);
    }

    CheckResult unread(const char* file) {
        for (const Finding& f : held_) list_(f);
        held_.clear();
        result_.unreadFile = file;
        return result_;
    }

    void wholeDailyFile() {
        const int64_t days = daily_.records();
        if (days < kWindowDays)
            report(FindingKind::kTooFewDays, -1, Field{}, [&] {
                return std::to_string(days) + " whole records, fewer than the " +
                       std::to_string(kWindowDays) + " days of a plate";
            });
        partialRecord(FindingKind::kDailyPartialRecord, daily_);
    }

    void partialRecord(FindingKind kind, RecordsOf& file) {
        const int64_t tail = file.tailBytes();
        if (tail == 0) return;
        report(kind, file.records(), Field{{}, 1, int(tail), "partial record"}, [&] {
            return std::to_string(tail) + (tail == 1 ? " byte" : " bytes") +
                   " after the last whole record, never read";
        });
    }

    // The fields in the order a plate meets them: the day's precipitation, then for its
    // lysimeter the drain, the level and the profile. So the first finding that stops the
    // viewer for a lysimeter is the one its plates stop at.
    void dailyRecord(int64_t r, std::string_view rec) {
        dayOfMonth(r, rec);
        weekday(r, rec);
        number(r, Cut(rec, kPrecipitation, kPrecipitationWidth, "precipitation"), kPrecipitationKinds,
               rainStops_, [](double RCAS) { records::DrawnAt(records::RainBarTop(RCAS)); });
        for (int l = 1; l <= 4; ++l) {
            const int16_t pos = LysimeterPos(l);
            number(r, Cut(rec, pos + kDrainOffset, kDrainWidth, "drain", l), kDrainKinds, drainStops_,
                   [](double DRAIN) { records::DrawnAt(records::DrainBarBottom(DRAIN, YY0)); });
            // The plate decodes the lysimeter's level and its free water's mark as below, only on
            // a day whose flag says observed.
            const Field levelField = Cut(rec, pos + kLevelOffset, kLevelWidth, "level", l);
            int stop = 0;
            if (records::LevelObserved(rec, pos)) {
                level(r, levelField);
                int32_t PEILB = 0;
                stop = StopsWith([&] { PEILB = records::FreeWaterCm(levelField.text); });
                if (stop == 0)
                    stop = levelStops_.of(uint32_t(PEILB),
                                          [&] { records::DrawnAt(records::FreeWaterMarkTop(PEILB, YY0)); });
            }
            if (stop != 0) {
                report(FindingKind::kLevelStopsViewer, r, levelField, [&] {
                    return Escaped(levelField.text) + ": " + PlatesWith(levelField) + " " +
                           StopsTheViewer(stop);
                }, stop);
                continue;  // the plate stops before the profile
            }
            if (records::Sampled(rec, pos))
                pointer(r, l, Cut(rec, pos + kPointerOffset, kPointerWidth, "profile pointer", l), rec);
        }
    }

    void dayOfMonth(int64_t r, std::string_view rec) {
        const Field f = Cut(rec, kDayOfMonth, kDayOfMonthWidth, "day of month");
        int day = -1;
        if (f.text.size() == 2 && f.text[0] >= '0' && f.text[0] <= '3' && f.text[1] >= '0' &&
            f.text[1] <= '9')
            day = (f.text[0] - '0') * 10 + (f.text[1] - '0');
        if (day < 1 || day > 31) {
            report(FindingKind::kDayNotADay, r, f,
                   [&] { return Escaped(f.text) + " is not a day of the month from 01 to 31"; });
        } else if (previousDay_ > 0 && day != previousDay_ + 1 && !(day == 1 && previousDay_ >= 28)) {
            report(FindingKind::kDayOutOfSequence, r, f, [&] {
                return Escaped(f.text) + " does not follow day " + std::to_string(previousDay_) +
                       " of the record before";
            });
        }
        previousDay_ = day;
    }

    void weekday(int64_t r, std::string_view rec) {
        const Field f = Cut(rec, kWeekday, kWeekdayWidth, "day of week");
        const auto* code = std::find(std::begin(kWeekdayCodes), std::end(kWeekdayCodes), f.text);
        const int day = code == std::end(kWeekdayCodes) ? -1 : int(code - std::begin(kWeekdayCodes));
        if (day < 0) {
            report(FindingKind::kWeekdayNotACode, r, f, [&] {
                std::string codes;
                for (const std::string_view each : kWeekdayCodes)
                    codes += (codes.empty() ? "" : " ") + std::string(each);
                return Escaped(f.text) + " is not a day-of-week code (" + codes + ")";
            });
        } else if (previousWeekday_ >= 0 && day != (previousWeekday_ + 1) % 7) {
            report(FindingKind::kWeekdayOutOfSequence, r, f, [&] {
                return Escaped(f.text) + " does not follow " + std::string(kWeekdayCodes[previousWeekday_]) +
                       " of the record before";
            });
        }
        previousWeekday_ = day;
    }

    // The plates that meet a field of the day.
    static std::string PlatesWith(const Field& f) {
        if (f.lysimeter == 0) return "a plate with this day";
        return "a plate of lysimeter " + std::to_string(f.lysimeter) + " with this day";
    }

    // A real field, read as the plate reads it; `place` is the plate's arithmetic for its
    // value, which may stop the viewer.
    template <class Place>
    void number(int64_t r, const Field& f, const NumberKinds& kinds, StopMemo& stops, const Place& place) {
        int error = 0;
        const double value = ValReal(f.text, error);
        if (error != 0) {
            const bool blank = IsBlank(f.text);
            report(blank ? kinds.blank : kinds.unparsed, r, f, [&] {
                return Escaped(f.text) + (blank ? " is blank" : " does not parse") + " and reads as 0";
            });
        } else if (const int stop = stops.of(BitsOf(value), [&] { place(value); }); stop != 0) {
            report(kinds.stopsViewer, r, f, [&] {
                return Escaped(f.text) + " reads as " + RealText(value) + ", outside the plate: " + PlatesWith(f) +
                       " " + StopsTheViewer(stop);
            }, stop);
        } else if (value < 0) {
            report(kinds.negative, r, f, [&] { return Escaped(f.text) + " is negative: no bar is drawn"; });
        }
    }

    void level(int64_t r, const Field& f) {
        int error = 0;
        ValInt(f.text, error);
        if (error == 0) return;
        const bool blank = IsBlank(f.text);
        report(blank ? FindingKind::kLevelBlank : FindingKind::kLevelUnparsed, r, f, [&] {
            return Escaped(f.text) + (blank ? " is blank" : " does not parse") +
                   " on a day whose flag says observed: reads as -125 cm of free water";
        });
    }

    // The profile pointer of a sampling day. The profile graph reads the pointer as below,
    // seeks the profile file there and reads the tubes' records one after another: a seek
    // before the first record and a read past the last whole one stop the viewer.
    void pointer(int64_t r, int lysimeter, const Field& f, std::string_view rec) {
        int error = 0;
        ValInt(f.text, error);
        const int64_t first = records::ProfilePointer(rec, LysimeterPos(lysimeter));
        if (first < 0) {
            const int stop = NegativeSeekError();
            report(FindingKind::kPointerNegative, r, f, [&] {
                return Escaped(f.text) + " is negative: reading the profile " + StopsTheViewer(stop);
            }, stop);
            return;
        }
        const int64_t last = first + TubeCount(lysimeter) - 1;
        if (last >= profiles_.records()) {
            report(FindingKind::kPointerPastProfileFile, r, f, [&] {
                const std::string read = error != 0 ? Escaped(f.text) + " does not parse and reads as 0, so it"
                                                    : Escaped(f.text);
                return read + " needs records " + std::to_string(first) + " to " + std::to_string(last) +
                       " of " + kProfileFileName + ", which has " + std::to_string(profiles_.records()) +
                       ": reading the profile " + StopsTheViewer(kErrorReadPastEnd);
            }, kErrorReadPastEnd);
            return;
        }
        if (error != 0)
            report(FindingKind::kPointerUnparsed, r, f,
                   [&] { return Escaped(f.text) + " does not parse: the profile of record 0 is drawn"; });
        if (first / kSamplingBlock != last / kSamplingBlock)
            report(FindingKind::kPointerIntoNextBlock, r, f, [&] {
                return Escaped(f.text) + ": records " + std::to_string(first) + " to " +
                       std::to_string(last) + " run into the next block of ten";
            });
        // last < kReachableProfileRecords: a field of kPointerWidth digits reaches no further.
        for (int64_t p = first; p <= last; ++p)
            if (firstReachedBy_[std::size_t(p)] < 0) firstReachedBy_[std::size_t(p)] = r;
    }

    // A reading has four characters, so neither a tube's value nor the tubes' mean can leave
    // the plate: at most 9999 per mille, 2000 pixels right of its column. Only what the viewer
    // would show wrongly is reported here.
    void profileRecord(int64_t p, int64_t from, std::string_view rec) {
        for (int k = 0; k < kReadings; ++k) {
            Field f = Cut(rec, ReadingPos(k), kReadingWidth, "reading");
            f.reading = k;
            if (IsBlank(f.text)) continue;  // a blank reading is a missing one
            int error = 0;
            const int32_t value = ValInt(f.text, error);
            const auto via = [&] {
                return " (profile of " + std::string(kDailyFileName) + " record " + std::to_string(from) +
                       ")";
            };
            if (error != 0)
                report(FindingKind::kReadingUnparsed, p, f,
                       [&] { return Escaped(f.text) + " does not parse and counts as missing" + via(); });
            else if (value < 0)
                report(FindingKind::kReadingNegative, p, f, [&] {
                    return Escaped(f.text) + " is negative: not drawn, but it lowers the mean" + via();
                });
        }
    }

    RecordsOf daily_;
    RecordsOf profiles_;
    StopMemo rainStops_, drainStops_, levelStops_;
    const std::function<void(const Finding&)>& list_;
    int64_t listPerKind_;
    int previousDay_ = 0;
    int previousWeekday_ = -1;
    bool holding_ = false;       // findings are held back until the daily file has ended
    std::vector<Finding> held_;  // at most listPerKind_ of each kind
    // Profile record -> the first daily record that reaches it, -1 for none yet.
    std::vector<int64_t> firstReachedBy_;
    CheckResult result_;
};

}  // namespace

int64_t CheckResult::total() const {
    int64_t sum = 0;
    for (const int64_t n : found) sum += n;
    return sum;
}

CheckResult CheckDataSet(DataSource& daily, DataSource& profiles,
                         const std::function<void(const Finding&)>& list, const CheckOptions& options) {
    return Checker(daily, profiles, list, options).run();
}
