#pragma once
// The data checker: finds what in a pair of record files the viewer would show wrongly or
// fail on. It looks at the bytes only and changes nothing. The daily file is read a block of
// whole records at a time and the profile file only where the daily records point, so memory
// stays the same at any file size.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "data_source.h"
#include "finding.h"

struct CheckOptions {
    int64_t listPerKind = 20;         // findings of one kind handed on; the rest are only counted
    std::size_t readBytes = 1 << 20;  // read at a time, rounded down to whole records
};

struct CheckResult {
    std::array<int64_t, kFindingKinds> found{};  // findings of each kind, listed or not
    const char* unreadFile = nullptr;            // set when a file could not be read to its end:
    std::string readProblem;                     // the check stopped there, for this reason
    int64_t total() const;
};

// Hands the first options.listPerKind findings of each kind to `list`, in file order: the daily
// file record by record, then the profile records the daily records reach, each once, in
// record order.
CheckResult CheckDataSet(DataSource& daily, DataSource& profiles,
                         const std::function<void(const Finding&)>& list, const CheckOptions& options = {});
