#pragma once
// One of the two record files, read through its DataSource a block of whole records at a time:
// the checker and the overview hold only the block they are looking at.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "data_source.h"
#include "record_blocks.h"

namespace records {

// One of the two files, read a block of whole records at a time up to its size when opened, or
// as it grows while it is written.
class RecordsOf {
public:
    RecordsOf(DataSource& source, int recordSize, std::size_t readBytes)
        : source_(source),
          recordSize_(recordSize),
          blocks_(recordSize, int64_t(std::min<std::uint64_t>(readBytes, INT64_MAX))) {}

    const DataSource& source() const { return source_; }
    // Whole records in all: for a file being written, once it has ended.
    int64_t records() {
        if (!ended_) {
            held_ = source_.size() / recordSize_;
            ended_ = true;
        }
        return held_;
    }
    // Bytes after the last whole record.
    int64_t tailBytes() const { return source_.size() % recordSize_; }
    // Whether the file holds record `index`; waits for it while the file is written.
    bool has(int64_t index) {
        if (index < held_) return true;
        if (ended_) return false;
        const int64_t bytes = source_.waitFor((index + 1) * recordSize_);
        held_ = bytes / recordSize_;
        ended_ = !source_.growing() || bytes < (index + 1) * recordSize_;
        if (ended_) held_ = source_.size() / recordSize_;
        return index < held_;
    }

    // Record `index` (one the file has); false with the reason in `problem` when its block
    // cannot be read.
    bool get(int64_t index, std::string_view& record, std::string& problem) {
        const auto read = [&](int64_t offset, char* to, std::size_t count, int&) -> int64_t {
            return source_.readAt(offset, to, count, problem) ? int64_t(count) : -1;
        };
        int error = 0;
        if (!has(index)) return false;
        const char* at = blocks_.get(index, held_, read, error);
        if (!at) return false;
        record = std::string_view(at, std::size_t(recordSize_));
        return true;
    }

private:
    DataSource& source_;
    int recordSize_;
    int64_t held_ = 0;     // whole records known to be there
    bool ended_ = false;   // held_ is all the file has
    RecordBlocks blocks_;
};

}  // namespace records
