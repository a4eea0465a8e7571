// The checker and the viewer agree: a field the checker says stops the viewer stops the plate
// with the error it names, at the record it names, and a data set it passes draws every plate
// to the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "ProgramContext.h"
#include "data_check.h"
#include "fields.h"
#include "files.h"
#include "plate_session.h"
#include "runerror.h"
#include "sample_data.h"
#include "tool_tests.h"

namespace {

using namespace fields;
using testing_support::ReadFile;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

using tool_tests::PutDaily;
using tool_tests::Sample;
using tool_tests::WriteSet;

// The sample's first `days` days with the whole profile file.
SampleDataSet FirstDays(int days) {
    return {Sample().daily.substr(0, std::size_t(days) * kDailyRecordSize), Sample().profiles};
}

std::vector<Finding> Findings(const SampleDataSet& set) {
    BytesSource daily(set.daily), profiles(set.profiles);
    std::vector<Finding> found;
    CheckOptions everything;
    everything.listPerKind = INT64_MAX;
    CheckDataSet(daily, profiles, [&](const Finding& f) { found.push_back(f); }, everything);
    return found;
}

// Every finding's line, with no cap per kind.
std::vector<std::string> AllLines(const SampleDataSet& set) {
    std::vector<std::string> lines;
    for (const Finding& f : Findings(set)) lines.push_back(FormatFinding(f));
    return lines;
}

// --- The findings of values that stop the viewer, as a table of field texts ---

// Record 3 has no level readings to speak of; record 6 is the first sampling day, whose
// pointers lead lysimeters 1 to 4 to profile records 0, 2, 5 and 8; record 10 is a plain day.
struct ValueCase {
    const char* name;
    std::function<void(SampleDataSet&)> spoil;
    std::vector<std::string> lines;  // none: the value draws
};

std::string RainLine(const char* text, const char* read) {
    return std::string("DRELMIKS.WN1 record 3, precipitation (17-20): ") + text + " reads as " + read +
           ", outside the plate: a plate with this day stops the viewer with run-time error 201 (range check "
           "error)";
}
std::string DrainLine(const char* text, const char* read) {
    return std::string("DRELMIKS.WN1 record 10, drain L2 (27-30): ") + text + " reads as " + read +
           ", outside the plate: a plate of lysimeter 2 with this day stops the viewer with run-time error "
           "201 (range check error)";
}
auto Rain(const char* text) {
    return [text](SampleDataSet& s) { PutDaily(s, 3, kPrecipitation, text); };
}
auto Drain(const char* text) {
    return [text](SampleDataSet& s) { PutDaily(s, 10, LysimeterPos(2), text); };
}

class StoppingValue : public testing::TestWithParam<ValueCase> {};

TEST_P(StoppingValue, IsAFindingWithTheViewersErrorOrNone) {
    SampleDataSet set = FirstDays(100);
    GetParam().spoil(set);
    EXPECT_EQ(AllLines(set), GetParam().lines);
}

// The precipitation bar's top is 95 - 0.15 x, the drain bar's end 385 + 0.015 x, each a 16-bit
// pixel: x from -217813 to 219086 tenths of rain, and from -2210133 to 2158800 hundredths of
// drain, draws. The fields have four characters.
INSTANTIATE_TEST_SUITE_P(
    Values, StoppingValue,
    testing::Values(
        ValueCase{"RainNineE9", Rain(" 9e9"), {RainLine("\" 9e9\"", "9e+09")}},
        ValueCase{"RainPointOneE9", Rain(".1e9"), {RainLine("\".1e9\"", "1e+08")}},
        ValueCase{"RainMinusNineE9", Rain("-9e9"), {RainLine("\"-9e9\"", "-9e+09")}},
        ValueCase{"RainNineE99", Rain("9e99"), {RainLine("\"9e99\"", "9e+99")}},
        ValueCase{"RainAfterATab", Rain("\t9e9"), {RainLine("\"\\x099e9\"", "9e+09")}},
        ValueCase{"RainJustAboveThePixels", Rain("22e4"), {RainLine("\"22e4\"", "220000")}},
        ValueCase{"RainBelowThePixels", Rain("-3e5"), {RainLine("\"-3e5\"", "-300000")}},
        ValueCase{"RainHighestThatDraws", Rain("21e4"), {}},
        ValueCase{"RainNegativeThatDraws",
                  Rain("-2e5"),
                  {"DRELMIKS.WN1 record 3, precipitation (17-20): \"-2e5\" is negative: no bar is drawn"}},
        ValueCase{"RainTenThousand", Rain(" 1e4"), {}},
        ValueCase{"RainSignedExponent", Rain("1E+1"), {}},
        ValueCase{"RainSignedMantissa", Rain("+1E1"), {}},
        ValueCase{"RainThousandth", Rain("1e-3"), {}},
        ValueCase{"RainTiny", Rain("1e-9"), {}},
        ValueCase{"RainExponentWithoutDigits",
                  Rain(" 9e "),
                  {"DRELMIKS.WN1 record 3, precipitation (17-20): \" 9e \" does not parse and reads as 0"}},
        ValueCase{"DrainPointOneE9", Drain(".1e9"), {DrainLine("\".1e9\"", "1e+08")}},
        ValueCase{"DrainMinusNineE9", Drain("-9e9"), {DrainLine("\"-9e9\"", "-9e+09")}},
        ValueCase{"DrainHighestThatDraws", Drain("21e5"), {}},
        ValueCase{"DrainJustAboveThePixels", Drain("22e5"), {DrainLine("\"22e5\"", "2.2e+06")}},
        ValueCase{"DrainNegativeThatDraws",
                  Drain("-2e6"),
                  {"DRELMIKS.WN1 record 10, drain L2 (27-30): \"-2e6\" is negative: no bar is drawn"}},
        ValueCase{"DrainBelowThePixels", Drain("-3e6"), {DrainLine("\"-3e6\"", "-3e+06")}},
        ValueCase{"LevelHighest", [](auto& s) { PutDaily(s, 0, LysimeterPos(3) + kLevelOffset, "9999"); }, {}},
        ValueCase{"LevelLowest", [](auto& s) { PutDaily(s, 0, LysimeterPos(3) + kLevelOffset, "-999"); }, {}},
        ValueCase{"PointerMinusOne",
                  [](auto& s) { PutDaily(s, 6, LysimeterPos(1) + kPointerOffset, "   -1"); },
                  {"DRELMIKS.WN1 record 6, profile pointer L1 (62-66): \"   -1\" is negative: reading the "
                   "profile stops the viewer with run-time error 22 (invalid file position)"}},
        ValueCase{"PointerLargest",
                  [](auto& s) { PutDaily(s, 6, LysimeterPos(3) + kPointerOffset, "99999"); },
                  {"DRELMIKS.WN1 record 6, profile pointer L3 (72-76): \"99999\" needs records 99999 to "
                   "100001 of DRELMIKS.WN2, which has 2160: reading the profile stops the viewer with "
                   "run-time error 100 (read past end of file)"}},
        ValueCase{"PointerLastThatFits",
                  [](auto& s) { PutDaily(s, 6, LysimeterPos(4) + kPointerOffset, " 2158"); },
                  {}},
        ValueCase{"UnparsedPointerIntoAFileOfOneRecord",
                  [](auto& s) {
                      s.profiles.resize(kProfileRecordSize);
                      for (int r = 0; r < 100; ++r)
                          for (int l = 1; l <= 4; ++l) PutDaily(s, r, LysimeterPos(l) + kPointerOffset, "     ");
                      PutDaily(s, 6, LysimeterPos(1) + kPointerOffset, "    x");
                  },
                  {"DRELMIKS.WN1 record 6, profile pointer L1 (62-66): \"    x\" does not parse and reads as "
                   "0, so it needs records 0 to 1 of DRELMIKS.WN2, which has 1: reading the profile stops the "
                   "viewer with run-time error 100 (read past end of file)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Property: the checker's verdict against the plates themselves ---

// Field texts that the plate's arithmetic may or may not take: exponents, signs, huge and tiny
// numbers, tabs, the limits of the pixel range, and plain numbers.
const char* const kRealTexts[] = {
    " 9e9", ".1e9", "-9e9", "9e9", "1e-3", "1e4", "\t1e5", "1e99", "9e99", "-1e9", "1e-9",
    "0e99", "21e4", "22e4", "-2e5", "-3e5", "21e5", "22e5", "-2e6", "-3e6", "2e5", "3e5", "1E+1", "+1E1",
    "9999", "-999", "   0", " 123", "12.5", "1.e5", ".5e5", "\t\t12", "    ", " 9e ", "1e+9", "-0.0",
};
const char* const kIntegerTexts[] = {"9999", "-999", "   0", " 150", " 125", "    ", "\t-99", "+999",
                                     " 1e2", "12 3", "-0  ", "  -1"};
const char* const kPointerTexts[] = {"   -1", "-9999", "99999", "    0", " 1e2", "\t\t\t\t7", "    x",
                                     "   +3", "00010", "     ", "  -0 "};
const char kFieldChars[] = "0123456789eE+-. \t";

class Damage {
public:
    explicit Damage(uint32_t seed) : random_(seed) {}

    // A few fields of the set rewritten with texts of `width` characters.
    void spoil(SampleDataSet& set) {
        const int64_t days = int64_t(set.daily.size() / kDailyRecordSize);
        const int64_t profiles = int64_t(set.profiles.size() / kProfileRecordSize);
        if (days == 0) return;
        const int changes = 1 + int(pick(8));
        for (int n = 0; n < changes; ++n) {
            const int64_t r = int64_t(pick(uint32_t(days)));
            const int l = 1 + int(pick(4));
            switch (pick(7)) {
                case 0: put(set.daily, r, kDailyRecordSize, kPrecipitation, real()); break;
                case 1: put(set.daily, r, kDailyRecordSize, LysimeterPos(l) + kDrainOffset, real()); break;
                case 2:
                    put(set.daily, r, kDailyRecordSize, LysimeterPos(l) + kLevelOffset, integer());
                    put(set.daily, r, kDailyRecordSize, LysimeterPos(l) + kLevelFlagOffset, pick(3) ? " " : "9");
                    break;
                case 3: {
                    // Near the profile file's end half the time, where a sampling may not fit.
                    std::string text = pick(2) ? kPointerTexts[pick(std::size(kPointerTexts))]
                                               : std::to_string(std::max<int64_t>(profiles - 3 + pick(4), 0));
                    put(set.daily, r, kDailyRecordSize, LysimeterPos(l) + kPointerOffset, Field(text, 5));
                    break;
                }
                case 4:
                    if (profiles > 0)
                        put(set.profiles, int64_t(pick(uint32_t(std::min<int64_t>(profiles, 40)))),
                            kProfileRecordSize, ReadingPos(int(pick(kReadings))), integer());
                    break;
                case 5: put(set.daily, r, kDailyRecordSize, kPrecipitation, composed(4)); break;
                default:
                    // A profile file cut to its first few records: most samplings lead past its end.
                    set.profiles.resize(std::min(set.profiles.size(), pick(4) * std::size_t(kProfileRecordSize)));
                    break;
            }
        }
    }

private:
    uint32_t pick(std::size_t n) { return uint32_t(random_() % n); }
    std::string real() { return pick(4) ? Field(kRealTexts[pick(std::size(kRealTexts))], 4) : composed(4); }
    std::string integer() { return pick(4) ? Field(kIntegerTexts[pick(std::size(kIntegerTexts))], 4) : composed(4); }
    // `text` right-aligned in `width` characters, as the files write numbers.
    static std::string Field(std::string text, std::size_t width) {
        text.insert(0, text.size() < width ? width - text.size() : 0, ' ');
        return text;
    }
    std::string composed(int width) {
        std::string text;
        for (int i = 0; i < width; ++i) text += kFieldChars[pick(sizeof kFieldChars - 1)];
        return text;
    }
    // `text` (of the field's width) at 1-based `pos` of record r.
    static void put(std::string& file, int64_t r, int size, int pos, const std::string& text) {
        const std::size_t at = std::size_t(r) * std::size_t(size) + std::size_t(pos - 1);
        const std::size_t width = std::min<std::size_t>(text.size(), 5);
        if (at + width <= file.size()) file.replace(at, width, text.substr(0, width));
    }

    std::mt19937 random_;
};

// Where the checker says a lysimeter's plates stop: the record and the error.
struct Stop {
    int64_t record;
    int error;
};

// The first finding of each lysimeter's plates that stops the viewer at or after `from`, in file
// order; the findings come in the order a plate meets the fields.
std::optional<Stop> FirstStop(const std::vector<Finding>& findings, int lysimeter, int64_t from, int64_t to) {
    for (const Finding& f : findings)
        if (f.stopsViewerWith != 0 && f.record >= from && f.record <= to &&
            (f.lysimeter == 0 || f.lysimeter == lysimeter))
            return Stop{f.record, f.stopsViewerWith};
    return std::nullopt;
}

// Draws the plates of the data set in the working directory with the export tool's session:
// every window start for every lysimeter, the tubes and the correction taking turns over the
// starts and all of them at the first and last window. Each plate must stop exactly where the
// checker says, or draw to the end. Returns the number of plates that stopped.
int DrawEveryWindow(const SampleDataSet& set, const std::string& label) {
    const std::vector<Finding> findings = Findings(set);
    const int64_t days = int64_t(set.daily.size() / kDailyRecordSize);
    const int64_t lastStart = std::max<int64_t>(days - kWindowDays, 0);
    std::optional<PlateSession> session;
    session.emplace(2);
    int stopped = 0;
    for (int64_t start = 0; start <= lastStart; ++start) {
        for (int16_t lysimeter = 1; lysimeter <= 4; ++lysimeter) {
            const bool allViews = start == 0 || start == lastStart;
            for (int view = 0; view < 8; ++view) {
                const int16_t tube = int16_t(1 + view % 4);
                const bool correction = view >= 4;
                if (!allViews && view != (start + lysimeter) % 8) continue;
                SCOPED_TRACE(testing::Message() << label << ": window from " << start << ", lysimeter "
                                                << lysimeter << ", tube " << tube << ", correction " << correction);
                const auto expected = FirstStop(findings, lysimeter, start, start + kWindowDays - 1);
                int32_t windowStart = 0;
                int16_t shown = 0;
                try {
                    session->render(PlateView{int32_t(start), lysimeter, tube, correction}, windowStart, shown);
                    EXPECT_FALSE(expected) << "the checker named record " << expected->record << " with error "
                                           << expected->error << ", and the plate drew to the end";
                    if (expected) return stopped;
                } catch (const RuntimeError& error) {
                    ++stopped;
                    const int64_t at = Program().data.F.position() - 1;  // the daily record just read
                    if (!expected) {
                        ADD_FAILURE() << "the plate stopped at record " << at << " with error " << error.code
                                      << ", and the checker named nothing there";
                        return stopped;
                    }
                    EXPECT_EQ(error.code, expected->error);
                    EXPECT_EQ(at, expected->record);
                    if (testing::Test::HasFailure()) return stopped;
                    session.reset();  // a fresh run after each stop, as the tool would start one
                    session.emplace(2);
                }
            }
        }
    }
    return stopped;
}

// The fuzz corpus's whole runs: two big-endian lengths, each before its file's bytes.
std::vector<std::pair<std::string, SampleDataSet>> CorpusSets() {
    std::vector<std::pair<std::string, SampleDataSet>> sets;
    const std::filesystem::path dir = std::filesystem::path(DRELMIKS_SOURCE_DIR) / "fuzz/corpus/fuzz_run";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string bytes = ReadFile(file);
        std::size_t at = 0;
        const auto take = [&](std::size_t n) {
            const std::string part = bytes.substr(std::min(at, bytes.size()), n);
            at += part.size();
            return part;
        };
        const auto length = [&] {
            const std::string b = take(2);
            std::size_t n = 0;
            for (const unsigned char c : b) n = n * 256 + c;
            return n;
        };
        SampleDataSet set;
        set.daily = take(length());
        set.profiles = take(length());
        sets.emplace_back(file.filename().string(), set);
    }
    return sets;
}

TEST(CheckerAndViewer, AgreeOnRandomFieldsInASmallDataSet) {
    ScopedWorkDir dir;
    int stopped = 0, clean = 0;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SampleDataSet set = FirstDays(120);
        Damage(seed).spoil(set);
        WriteSet(set);
        const int stops = DrawEveryWindow(set, "seed " + std::to_string(seed));
        if (testing::Test::HasFailure()) return;
        stopped += stops;
        clean += stops == 0;
    }
    // The seeds give both kinds of data set, or the property would be proved on one side only.
    EXPECT_GT(stopped, 0);
    EXPECT_GT(clean, 0);
}

TEST(CheckerAndViewer, AgreeOnTheFuzzCorpusAsItIsAndDamaged) {
    ScopedWorkDir dir;
    const auto sets = CorpusSets();
    ASSERT_FALSE(sets.empty());
    uint32_t seed = 1000;
    for (const auto& [name, original] : sets) {
        for (int round = 0; round < 2; ++round) {
            SampleDataSet set = original;
            if (round > 0) Damage(++seed).spoil(set);
            WriteSet(set);
            DrawEveryWindow(set, name + (round > 0 ? " damaged" : ""));
            if (testing::Test::HasFailure()) return;
        }
    }
}

}  // namespace
