#pragma once

#include "sample_data.h"

namespace tool_tests {

// The synthetic sample data set, made once for all the tool tests of a program.
inline const SampleDataSet& Sample() {
    static const SampleDataSet set = MakeSampleDataSet();
    return set;
}

}  // namespace tool_tests
