#pragma once
// A data file on disk, opened read-only and read at byte offsets (platform/files/regular_file.h).
#include <filesystem>
#include <memory>
#include <string>

#include "data_source.h"

class DataFile final : public DataSource {
public:
    // Null with the reason in `problem` when the file is missing or unreadable, and for anything
    // but a regular file: a named pipe or a device could block or never end.
    static std::unique_ptr<DataFile> Open(const std::filesystem::path& path, std::string& problem);
    ~DataFile() override;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    int64_t size() const override { return size_; }
    bool readAt(int64_t offset, char* to, std::size_t count, std::string& problem) override;

private:
    DataFile(int fd, int64_t size) : fd_(fd), size_(size) {}
    int fd_;
    int64_t size_;
};
