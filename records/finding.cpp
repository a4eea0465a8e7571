/*
 * Turns findings into the lines a person reads: one line for a single finding, and closing lines
 * for the kinds that had more findings than the listing limit. A single finding brings its own
 * file, field and problem text, while the closing lines take their wording from a table indexed by
 * the number of the kind.
 */
#include "finding.h"

#include "fields.h"
#include "replacement_journal.h"
#include "runerror.h"

namespace {

using fields::kDailyFileName;
using fields::kProfileFileName;

struct KindText {
    const char* file;
    const char* what;  // the field and the problem, for the count of unlisted findings
};

// The rows stand in the order of FindingKind, since the kind's number is the index:
// kDailyPartialRecord is 2 and picks the third row. A kind added or moved there needs the same
// change here. A row left out still compiles, but shifts the later texts and leaves null pointers
// in the last row.
constexpr KindText kKindTexts[kFindingKinds] = {
    {replacement::kJournalName, "a replacement by drelmiks-table was interrupted"},
    {kDailyFileName, "fewer records than the days of a plate"},
    {kDailyFileName, "partial record at the end"},
    {kDailyFileName, "day of month, not a day from 01 to 31"},
    {kDailyFileName, "day of month, does not follow the record before"},
    {kDailyFileName, "day of week, not a day-of-week code"},
    {kDailyFileName, "day of week, does not follow the record before"},
    {kDailyFileName, "precipitation, blank (reads as 0)"},
    {kDailyFileName, "precipitation, does not parse (reads as 0)"},
    {kDailyFileName, "precipitation, negative (no bar)"},
    {kDailyFileName, "precipitation, outside the plate (stops the viewer)"},
    {kDailyFileName, "drain L1-L4, blank (reads as 0)"},
    {kDailyFileName, "drain L1-L4, does not parse (reads as 0)"},
    {kDailyFileName, "drain L1-L4, negative (no bar)"},
    {kDailyFileName, "drain L1-L4, outside the plate (stops the viewer)"},
    {kDailyFileName, "level L1-L4, blank on an observed day (reads as -125 cm)"},
    {kDailyFileName, "level L1-L4, does not parse on an observed day (reads as -125 cm)"},
    {kDailyFileName, "level L1-L4, outside the plate (stops the viewer)"},
    {kDailyFileName, "profile pointer L1-L4, does not parse (draws profile record 0)"},
    {kDailyFileName, "profile pointer L1-L4, negative (ends the run)"},
    {kDailyFileName, "profile pointer L1-L4, past the end of the profile file (ends the run)"},
    {kDailyFileName, "profile pointer L1-L4, runs into the next block of ten"},
    {kProfileFileName, "partial record at the end"},
    {kProfileFileName, "readings, do not parse (count as missing)"},
    {kProfileFileName, "readings, negative (lower the mean)"},
};

}  // namespace

const char* FileOf(FindingKind kind) { return kKindTexts[int(kind)].file; }

std::string StopsTheViewer(int runtimeError) {
    std::string text = "stops the viewer with run-time error " + std::to_string(runtimeError);
    const std::string_view name = RuntimeErrorName(runtimeError);
    if (!name.empty()) text += " (" + std::string(name) + ")";
    return text;
}

std::string FormatFinding(const Finding& f) {
    std::string line = f.file;
    // Record numbers start at 0, so record 0 is printed and only a negative number, the file as a
    // whole, leaves this part out.
    if (f.record >= 0) line += " record " + std::to_string(f.record);
    if (!f.field.empty()) {
        line += ", " + f.field + " (" + std::to_string(f.first);
        // A field of one character shows one position: 21 and 21 give "(21)", 17 and 20 give
        // "(17-20)".
        if (f.last != f.first) line += "-" + std::to_string(f.last);
        line += ")";
    }
    return line + ": " + f.problem;
}

std::vector<std::string> FormatUnlisted(const std::array<int64_t, kFindingKinds>& found,
                                        int64_t listPerKind) {
    std::vector<std::string> lines;
    int64_t total = 0;
    for (int k = 0; k < kFindingKinds; ++k) {
        // The total also takes in kinds that were listed in full.
        total += found[std::size_t(k)];
        // The limit must be the one the check ran with, or the count is wrong. With 1254 found and
        // a limit of 20, 1234 are unlisted; with 20 or fewer found, the kind gets no line.
        const int64_t unlisted = found[std::size_t(k)] - listPerKind;
        if (unlisted > 0)
            lines.push_back("... and " + std::to_string(unlisted) + " more: " + kKindTexts[k].file + " " +
                            kKindTexts[k].what);
    }
    if (!lines.empty())
        lines.push_back(std::to_string(total) + " findings in all; the first " + std::to_string(listPerKind) +
                        " of each kind are listed.");
    return lines;
}
