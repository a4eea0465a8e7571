#pragma once
// What the checker reports: one finding, its kind, and the lines a person reads.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A kind is one file, one field (any lysimeter, any reading depth) and one problem. A garbled
// file repeats the same few kinds millions of times, so the report lists the first findings of
// each kind and counts the rest.
enum class FindingKind {
    kReplacementInterrupted,  // a journal of drelmiks-table in the folder: the files may be a mix
    kTooFewDays,
    kDailyPartialRecord,
    kDayNotADay,
    kDayOutOfSequence,
    kWeekdayNotACode,
    kWeekdayOutOfSequence,
    kPrecipitationBlank,
    kPrecipitationUnparsed,
    kPrecipitationNegative,
    kPrecipitationStopsViewer,
    kDrainBlank,
    kDrainUnparsed,
    kDrainNegative,
    kDrainStopsViewer,
    kLevelBlank,
    kLevelUnparsed,
    kLevelStopsViewer,
    kPointerUnparsed,
    kPointerNegative,
    kPointerPastProfileFile,
    kPointerIntoNextBlock,
    kProfilePartialRecord,
    kReadingUnparsed,
    kReadingNegative,
    kCount
};
inline constexpr int kFindingKinds = int(FindingKind::kCount);

struct Finding {
    FindingKind kind;
    std::string file;     // "DRELMIKS.WN1" or "DRELMIKS.WN2"
    int64_t record = -1;  // -1: the file as a whole
    std::string field;    // "" for the file as a whole
    int first = 0;        // 1-based character positions of the field in its record
    int last = 0;
    std::string problem;
    int lysimeter = 0;        // 1 to 4 for a lysimeter's field; 0 for a field every plate reads
    int stopsViewerWith = 0;  // the run-time error a plate with this record stops the viewer with
};

// "stops the viewer with run-time error 201 (range check error)"
std::string StopsTheViewer(int runtimeError);

// The file a kind of finding belongs to.
const char* FileOf(FindingKind kind);

// One line, without its line end:
// DRELMIKS.WN1 record 17, precipitation (17-20): "12  " does not parse and reads as 0
std::string FormatFinding(const Finding& finding);

// The lines after the listing when some kinds had more findings than were listed, one per such
// kind and a total; none otherwise:
// ... and 1234 more: DRELMIKS.WN1 drain L1-L4, does not parse (reads as 0)
// 5678 findings in all; the first 20 of each kind are listed.
std::vector<std::string> FormatUnlisted(const std::array<int64_t, kFindingKinds>& found, int64_t listPerKind);
