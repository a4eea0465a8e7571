#pragma once
// Data files on disk, for the record files and the data checker: opened read-only without ever
// waiting, and read at a byte offset.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Opens an existing regular file read-only and returns its descriptor, with its size in bytes
// in `size`. Opening a named pipe would wait for a writer, possibly for ever, so the open never
// waits and anything that is no regular file is refused: -1 with `error` set to the system's
// error number for a failed open, EISDIR for a directory, ESPIPE ("illegal seek") for a pipe,
// socket or device, which cannot be positioned at a record.
int OpenRegularFile(const std::filesystem::path& path, int64_t& size, int& error);

// Reads up to `count` bytes at `offset`, as many as the file holds there (fewer only at its
// end); -1 with `error` set when the system fails the read.
int64_t ReadAt(int fd, int64_t offset, void* to, std::size_t count, int& error);

// The file's size in bytes as it is now; -1 with `error` set when the system cannot tell.
int64_t FileSize(int fd, int& error);

// The words for an `error` these calls set, for a person to read: the C library's text where
// the number is one of its own, the system's text otherwise. A missing folder on the way to
// the file reads as a missing file, as it does on POSIX systems.
std::string FileErrorText(int error);

// Tells the system that the file will be read from its start to its end, so that it reads ahead;
// a hint, which may do nothing.
void AdviseSequentialReading(int fd);

void CloseFile(int fd);
