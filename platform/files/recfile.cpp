#include "recfile.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>

#include "regular_file.h"
#include "runerror.h"

namespace {

// The error numbers the run-time error display speaks of: 2 for a missing file and 5 for
// access denied; every other failure keeps the operating system's own number. (ENOENT is 2
// on Linux but not in the browser build's C library.)
int ErrorNumber(int error) {
    if (error == ENOENT) return 2;
    if (error == EACCES || error == EPERM) return 5;
    return error;
}

[[noreturn]] void Fail(int error) { RunError(ErrorNumber(error)); }

constexpr int64_t kAheadBytes = 8192;

}  // namespace

RecordFile::~RecordFile() {
    if (fd_ >= 0) CloseFile(fd_);
}

void RecordFile::open(const std::string& path, int32_t recordSize) {
    assert(recordSize > 0 && "a record file needs a positive record size");
    close();
    // Record n is read at byte n * record size, so only a regular file is a record file.
    int64_t bytes = 0;
    int error = 0;
    const int fd = OpenRegularFile(path.c_str(), bytes, error);
    if (fd < 0) Fail(error);
    fd_ = fd;
    recordSize_ = recordSize;
    position_ = 0;
    knownCount_ = bytes / recordSize_;
    aheadCount_ = 0;
}

void RecordFile::close() {
    if (fd_ >= 0) CloseFile(fd_);
    fd_ = -1;
    recordSize_ = 0;
    position_ = 0;
    knownCount_ = 0;
    aheadCount_ = 0;
}

int64_t RecordFile::size() const {
    assert(isOpen() && "record file used before it was opened");
    int error = 0;
    const int64_t bytes = FileSize(fd_, error);
    if (bytes < 0) Fail(error);
    knownCount_ = bytes / recordSize_;
    return knownCount_;
}

void RecordFile::seek(int64_t n) {
    assert(isOpen() && "record file used before it was opened");
    // A record before the first has no byte position: the number the system gives for a
    // seek to a negative offset.
    if (n < 0) Fail(EINVAL);
    position_ = n;
    aheadCount_ = 0;  // every positioning reads the file afresh
}

void RecordFile::read(void* buffer) {
    if (position_ < aheadFirst_ || position_ >= aheadFirst_ + aheadCount_) readAhead();
    std::memcpy(buffer, ahead_.data() + (position_ - aheadFirst_) * recordSize_, size_t(recordSize_));
    ++position_;
}

void RecordFile::readAhead() {
    // The size is looked at on every read ahead, so the file may change while it is open; a
    // position at or past the whole records also keeps the byte offset below from overflowing.
    const int64_t count = size();
    if (position_ >= count) RunError(kErrorReadPastEnd);
    const int64_t records = std::min(count - position_, std::max<int64_t>(1, kAheadBytes / recordSize_));
    const int64_t bytes = records * recordSize_;
    ahead_.resize(size_t(bytes));
    int error = 0;
    // Fewer bytes than asked for: the file shrank under us.
    const int64_t done = ReadAt(fd_, position_ * recordSize_, ahead_.data(), size_t(bytes), error);
    if (done < 0) Fail(error);
    aheadFirst_ = position_;
    aheadCount_ = done / recordSize_;
    if (aheadCount_ == 0) RunError(kErrorReadPastEnd);
}

bool RecordFile::eof() const { return position_ >= knownCount_ && position_ >= size(); }
