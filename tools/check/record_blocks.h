#pragma once
// The whole records of a data file, read a block at a time; one block is held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data_source.h"

class RecordBlocks {
public:
    RecordBlocks(DataSource& source, int recordSize, std::size_t readBytes)
        : source_(source),
          recordSize_(recordSize),
          records_(source.size() / recordSize),
          perBlock_(std::max<int64_t>(1, int64_t(readBytes) / recordSize)) {}

    int64_t records() const { return records_; }
    // Bytes after the last whole record.
    int64_t tailBytes() const { return source_.size() % recordSize_; }

    // Record `index` (below records()), reading its block unless that is the one held; false
    // with the reason in `problem` when the block cannot be read.
    bool get(int64_t index, std::string_view& record, std::string& problem) {
        const int64_t block = index / perBlock_;
        if (block != heldBlock_) {
            const int64_t first = block * perBlock_;
            const std::size_t bytes = std::size_t(std::min(perBlock_, records_ - first) * recordSize_);
            buffer_.resize(bytes);
            heldBlock_ = -1;
            if (!source_.readAt(first * recordSize_, buffer_.data(), bytes, problem)) return false;
            heldBlock_ = block;
        }
        record = std::string_view(buffer_).substr(std::size_t((index % perBlock_) * recordSize_),
                                                  std::size_t(recordSize_));
        return true;
    }

private:
    DataSource& source_;
    int recordSize_;
    int64_t records_;
    int64_t perBlock_;
    int64_t heldBlock_ = -1;
    std::string buffer_;
};
