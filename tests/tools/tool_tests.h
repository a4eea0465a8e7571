#pragma once
// What the tool tests share: the sample data set, changes to its records, and a program's run.

#include <string>

#include "fields.h"
#include "files.h"
#include "sample_data.h"

namespace tool_tests {

// The synthetic sample data set, made once for all the tool tests of a program.
inline const SampleDataSet& Sample() {
    static const SampleDataSet set = MakeSampleDataSet();
    return set;
}

// Puts `text` into daily record `record` (from 0) at position `pos` (from 1).
inline void PutDaily(SampleDataSet& set, int record, int pos, const std::string& text) {
    set.daily.replace(std::size_t(record) * fields::kDailyRecordSize + std::size_t(pos - 1), text.size(), text);
}

// Writes the set as the data files in the working directory.
inline void WriteSet(const SampleDataSet& set) {
    testing_support::WriteFile(fields::kDailyFileName, set.daily);
    testing_support::WriteFile(fields::kProfileFileName, set.profiles);
}

// The header rows of the tables drelmiks-table writes, without their line ends.
inline const std::string kDailyHeader =
    "record,date,month_label,precipitation_mm,precipitation_code,drain_mm_l1,drain_mm_l2,drain_mm_l3,drain_mm_l4,"
    "free_water_cm_l1,free_water_cm_l2,free_water_cm_l3,free_water_cm_l4,"
    "profile_record_l1,profile_record_l2,profile_record_l3,profile_record_l4";
inline const std::string kProfileHeader =
    "record,sampling_date,lysimeter,tube,moisture_0cm,moisture_20cm,moisture_30cm,moisture_40cm,moisture_60cm,"
    "moisture_90cm,moisture_120cm,moisture_150cm,moisture_170cm,moisture_190cm,moisture_200cm,moisture_210cm,"
    "moisture_220cm,moisture_230cm,moisture_240cm";

// A program's exit status and what it printed.
struct ProgramRun {
    int status;
    std::string out, err;
};

}  // namespace tool_tests
