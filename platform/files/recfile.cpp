#include "recfile.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdint>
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

// A plate's window of daily records, or the profile records of most of its sampling days.
constexpr int64_t kBlockBytes = 8192;

}  // namespace

int NegativeSeekError() { return ErrorNumber(EINVAL); }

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
    blocks_ = RecordBlocks(recordSize_, kBlockBytes);
}

void RecordFile::close() {
    if (fd_ >= 0) CloseFile(fd_);
    fd_ = -1;
    recordSize_ = 0;
    position_ = 0;
    knownCount_ = 0;
    blocks_.forget();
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
    // A record before the first has no byte position.
    if (n < 0) RunError(NegativeSeekError());
    position_ = n;
}

void RecordFile::read(void* buffer) {
    const char* record = blocks_.find(position_);
    if (!record) record = readBlock();
    std::memcpy(buffer, record, size_t(recordSize_));
    ++position_;
}

const char* RecordFile::readBlock() {
    assert(isOpen() && "record file used before it was opened");
    // The read itself finds where the file ends now, so the file may change while it is open.
    // A position whose block would lie beyond every byte offset is past the end of any file.
    const int64_t beyond = (INT64_MAX - kBlockBytes) / recordSize_;
    if (position_ >= beyond) RunError(kErrorReadPastEnd);
    int error = 0;
    const char* record = blocks_.get(
        position_, beyond,
        [this](int64_t offset, char* to, size_t bytes, int& e) { return ReadAt(fd_, offset, to, bytes, e); },
        error);
    if (error != 0) Fail(error);
    if (blocks_.heldEnd() - position_ < blocks_.perBlock()) knownCount_ = blocks_.heldEnd();
    if (!record) RunError(kErrorReadPastEnd);
    return record;
}

bool RecordFile::eof() const { return position_ >= knownCount_ && position_ >= size(); }
