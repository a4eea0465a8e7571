/*
 * Wraps POSIX descriptors. OpenRegularFile tests the type on the open descriptor, so the file
 * tested is the file opened; the caller then owns it until CloseFile. ReadAt names its own offset,
 * so the descriptor's position is neither used nor moved.
 */
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OpenRegularFile(const std::filesystem::path& path, int64_t& size, int& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // ENXIO is how the system refuses to open a socket or a device without a driver.
        error = errno == ENXIO ? ESPIPE : errno;
        return -1;
    }
    struct stat st {};
    error = 0;
    if (fstat(fd, &st) != 0) {
        error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
    } else if (!S_ISREG(st.st_mode)) {
        error = ESPIPE;
    } else {
        // O_NONBLOCK only keeps the open from waiting, so it comes off once the file is known to
        // be regular.
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error != 0) {
        ::close(fd);
        return -1;
    }
    size = int64_t(st.st_size);
    return fd;
}

int64_t ReadAt(int fd, int64_t offset, void* to, std::size_t count, int& error) {
    auto* bytes = static_cast<char*>(to);
    std::size_t done = 0;
    while (done < count) {
        // pread may bring fewer bytes than asked: with 8192 wanted and 5000 got, the next call
        // asks for 3192 at offset + 5000.
        const ssize_t got = pread(fd, bytes + done, count - done, off_t(offset) + off_t(done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return -1;
        }
        if (got == 0) break;  // the end of the file
        done += std::size_t(got);
    }
    return int64_t(done);
}

int64_t FileSize(int fd, int& error) {
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        error = errno;
        return -1;
    }
    return int64_t(st.st_size);
}

std::string FileErrorText(int error) { return std::strerror(error); }

void AdviseSequentialReading(int fd) { ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

void CloseFile(int fd) { ::close(fd); }
