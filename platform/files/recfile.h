#pragma once
// Files of fixed-size records, opened read-only: record n lies at byte n * record size; a
// trailing partial record is no record. Every failure is a run-time error: the operating
// system's error number for a failed open, seek or read, 100 for a read at or past the end.
// Only a regular file is a record file.
#include <cstdint>
#include <string>

#include "record_blocks.h"

// The run-time error of a seek to a record before the first: the number the system gives for a
// negative file offset. The data checker names it for a profile pointer below 0.
int NegativeSeekError();

class RecordFile {
public:
    RecordFile() = default;
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens an existing regular file for reading, never waiting; error 2 when it is missing, 5
    // when access is denied, 21 for a directory, 29 for a pipe, socket or device.
    void open(const std::string& path, int32_t recordSize);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int32_t recordSize() const { return recordSize_; }

    // Number of whole records, as the file is now.
    int64_t size() const;
    // Sets the position to record n (it may lie past the end; a read there is error 100).
    void seek(int64_t n);
    int64_t position() const { return position_; }
    // Reads the record at the position into `buffer` (recordSize bytes) and moves on by one.
    void read(void* buffer);
    // True when the position is at or past the number of whole records. The file is looked
    // at again only when the position has reached the count last seen: its size, or the end
    // of the file that a read met.
    bool eof() const;
    // Records already read are kept, also across seeks, until this is called: from then on
    // every record is read from the file as it is now. A reader that may see the file change
    // calls it before each pass over the file.
    void lookAgain() { blocks_.forget(); }

private:
    const char* readBlock();

    int fd_ = -1;
    int32_t recordSize_ = 0;
    int64_t position_ = 0;
    mutable int64_t knownCount_ = 0;  // whole records when the file was last looked at
    // Consecutive records read by one system call, so a run of sequential reads, or reads
    // that come back to the same records, cost one call instead of one per record.
    RecordBlocks blocks_{1, 0};
};
