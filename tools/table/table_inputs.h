#pragma once
// The files the import reads, opened together before it makes anything: daily.csv,
// profiles.csv and, where there is one, datapackage.json. Only regular files are taken; a
// folder, a named pipe, a socket or a device of one of those names is refused at once, without
// waiting for a writer.
#include <cstdint>
#include <filesystem>
#include <string>

namespace table {

// A file open for reading; closed when it goes.
class InputFile {
public:
    InputFile() = default;
    InputFile(int fd, int64_t size) : fd_(fd), size_(size) {}
    InputFile(InputFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int64_t size() const { return size_; }

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

struct TableInputs {
    InputFile daily, profiles;
    InputFile descriptor;  // not open where the folder has no datapackage.json
};

// Opens the inputs in `tableDir`; false with the reason in `why` (the file and what it is, or
// why it cannot be read) when one cannot be read as a file.
bool OpenTableInputs(const std::filesystem::path& tableDir, TableInputs& inputs, std::string& why);

}  // namespace table
