/*
 * Opens the import's three inputs one after another and hands each descriptor to an InputFile,
 * which closes it when it goes. The chain stops at the first refusal; the inputs opened before it
 * stay in the caller's TableInputs and are closed with that. A missing datapackage.json counts as
 * success but leaves its InputFile not open, so a reader asks isOpen() first.
 */
#include "table_inputs.h"

#include <cerrno>

#include "native_path.h"
#include "regular_file.h"

namespace table {
namespace {

namespace fs = std::filesystem;

// What a path is that is no regular file, for a person to read.
std::string Kind(const fs::path& path) {
    std::error_code error;
    switch (fs::status(path, error).type()) {
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a named pipe (FIFO)";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        default: return "no regular file";
    }
}

// Opens `name` in `dir`; a missing file is refused unless `optional`.
bool Open(const fs::path& dir, const char* name, bool optional, InputFile& file, std::string& why) {
    const fs::path path = dir / name;
    int64_t size = 0;
    int error = 0;
    const int fd = OpenRegularFile(path, size, error);
    if (fd >= 0) {
        file = InputFile(fd, size);
        return true;
    }
    // Only ENOENT is forgiven: an optional file that is there but is a folder or cannot be read
    // still stops the import.
    if (optional && error == ENOENT) return true;
    why = Utf8FromPath(path) + (error == EISDIR || error == ESPIPE ? ": is " + Kind(path) + ", not a file"
                                                                   : ": cannot be read: " + FileErrorText(error));
    return false;
}

}  // namespace

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    // A move onto itself would otherwise close the descriptor and then forget it.
    if (this != &other) {
        if (fd_ >= 0) CloseFile(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        // Both destructors would otherwise close the same number, which may by then belong to
        // another file.
        other.fd_ = -1;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) CloseFile(fd_);
}

bool OpenTableInputs(const fs::path& tableDir, TableInputs& inputs, std::string& why) {
    return Open(tableDir, "daily.csv", false, inputs.daily, why) &&
           Open(tableDir, "profiles.csv", false, inputs.profiles, why) &&
           Open(tableDir, "datapackage.json", true, inputs.descriptor, why);
}

}  // namespace table
