/*
 * Opens a regular file, keeps its descriptor with the size found at opening, and serves reads at
 * byte offsets until destruction closes the descriptor.
 */
#include "data_file.h"

#include <cerrno>

#include "regular_file.h"

std::unique_ptr<DataFile> DataFile::Open(const std::filesystem::path& path, std::string& problem) {
    int64_t size = 0;
    int error = 0;
    const int fd = OpenRegularFile(path, size, error);
    if (fd < 0) {
        problem = error == EISDIR || error == ESPIPE ? "not a regular file" : FileErrorText(error);
        return nullptr;
    }
    AdviseSequentialReading(fd);
    return std::unique_ptr<DataFile>(new DataFile(fd, size));
}

DataFile::~DataFile() { CloseFile(fd_); }

bool DataFile::readAt(int64_t offset, char* to, std::size_t count, std::string& problem) {
    int error = 0;
    const int64_t got = ReadAt(fd_, offset, to, count, error);
    if (got < 0) {
        problem = FileErrorText(error);
        return false;
    }
    // Fewer bytes than asked for count as a failure, so a caller never takes a partly filled
    // buffer for whole records.
    if (got < int64_t(count)) {
        problem = "the file became shorter while it was being checked";
        return false;
    }
    return true;
}
