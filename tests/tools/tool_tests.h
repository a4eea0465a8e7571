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

// A program's exit status and what it printed.
struct ProgramRun {
    int status;
    std::string out, err;
};

}  // namespace tool_tests
