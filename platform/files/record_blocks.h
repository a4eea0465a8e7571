#pragma once
// Whole records of a file, read a block of consecutive records at a time. The last block read
// is held, also across jumps to other records, so records read in order, or read again, cost
// no call to the system until the holder forgets the block. Memory stays one block at any
// file size.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>

class RecordBlocks {
public:
    // `blockBytes` is rounded down to whole records, at least one.
    RecordBlocks(int32_t recordSize, int64_t blockBytes)
        : recordSize_(recordSize), perBlock_(std::max<int64_t>(1, blockBytes / recordSize)) {
        assert(recordSize > 0 && "records need a positive size");
    }

    // Record `index` from the held block, or null when the block does not hold it.
    const char* find(int64_t index) const {
        if (index < first_ || index >= first_ + held_) return nullptr;
        return buffer_.data() + (index - first_) * recordSize_;
    }

    // Record `index` of a file of `records` whole records (index below records): from the held
    // block, or else from a block read from `index` on with `fetchBytes`, which behaves as ReadAt
    // (regular_file.h): `fetchBytes(offset, to, count, error)` gives the bytes read, fewer only at
    // the file's end, or -1 with `error` set. Null when the read fails (`error` set) or when
    // the file ended before the record (`error` 0).
    template <class FetchBytes>
    const char* get(int64_t index, int64_t records, FetchBytes&& fetchBytes, int& error) {
        if (const char* record = find(index)) return record;
        assert(index >= 0 && index < records && "a record of the file");
        forget();
        const int64_t count = std::min(perBlock_, records - index);
        buffer_.resize(std::size_t(count * recordSize_));
        error = 0;
        const int64_t done = fetchBytes(index * recordSize_, buffer_.data(), buffer_.size(), error);
        if (done < 0) return nullptr;
        first_ = index;
        held_ = done / recordSize_;  // a short read holds the whole records it brought
        return find(index);
    }

    // Records a block read asks for, and one past the last record held: a block read that held
    // fewer than it asked for met the file's end.
    int64_t perBlock() const { return perBlock_; }
    int64_t heldEnd() const { return first_ + held_; }

    // The next record needed is read from the file again.
    void forget() { held_ = 0; }

private:
    int32_t recordSize_;
    int64_t perBlock_;
    int64_t first_ = 0;  // the held block: records first_ to first_ + held_ - 1
    int64_t held_ = 0;
    std::string buffer_;
};
