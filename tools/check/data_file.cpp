#include "data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kNotRegular = "not a regular file";

}  // namespace

std::unique_ptr<DataFile> DataFile::Open(const std::filesystem::path& path, std::string& problem) {
    // O_NONBLOCK: opening a named pipe must not wait for a writer before it can be refused.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        const int error = errno;
        // A socket cannot be opened at all (ENXIO); say what it is rather than the bare error.
        problem = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? kNotRegular : std::strerror(error);
        return nullptr;
    }
    const bool known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        problem = known ? kNotRegular : std::strerror(errno);
        close(fd);
        return nullptr;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return std::unique_ptr<DataFile>(new DataFile(fd, int64_t(st.st_size)));
}

DataFile::~DataFile() { close(fd_); }

bool DataFile::readAt(int64_t offset, char* to, std::size_t count, std::string& problem) {
    while (count > 0) {
        const ssize_t got = pread(fd_, to, count, off_t(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            problem = "the file became shorter while it was being checked";
            return false;
        }
        to += got;
        offset += got;
        count -= std::size_t(got);
    }
    return true;
}
