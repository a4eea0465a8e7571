// The Windows side of regular_file.h: the same contract, with the C runtime's descriptors
// wrapped around Windows file handles, so the record files hold an int as on POSIX systems.
#include "regular_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "windows_error.h"

namespace {

// Windows' own numbers, except those the callers know by their C names: a missing file is 2
// and access denied is EACCES as on POSIX systems.
int ErrorFromWindows(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED: return EACCES;
        default: return int(code);
    }
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

int OpenRegularFile(const std::filesystem::path& path, int64_t& size, int& error) {
    // Other programs may go on reading, writing or even deleting the file meanwhile, as they
    // may on POSIX systems. Backup semantics let a directory be opened, so it is told apart
    // from a file that may not be read.
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // A pipe without a free instance: it cannot be positioned at a record anyway.
        error = code == ERROR_PIPE_BUSY ? ESPIPE : ErrorFromWindows(code);
        return -1;
    }
    error = 0;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER bytes{};
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        error = ESPIPE;  // pipe, console or other device
    } else if (!GetFileInformationByHandle(handle, &info)) {
        error = ErrorFromWindows(GetLastError());
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = EISDIR;
    } else if (!GetFileSizeEx(handle, &bytes)) {
        error = ErrorFromWindows(GetLastError());
    }
    if (error != 0) {
        CloseHandle(handle);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        error = EMFILE;
        CloseHandle(handle);
        return -1;
    }
    size = bytes.QuadPart;
    return fd;
}

int64_t ReadAt(int fd, int64_t offset, void* to, std::size_t count, int& error) {
    const HANDLE handle = HandleOf(fd);
    auto* bytes = static_cast<char*>(to);
    std::size_t done = 0;
    while (done < count) {
        const uint64_t at = uint64_t(offset) + done;
        OVERLAPPED where{};
        where.Offset = DWORD(at);
        where.OffsetHigh = DWORD(at >> 32);
        const DWORD chunk = DWORD(std::min<std::size_t>(count - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(handle, bytes + done, chunk, &got, &where)) {
            const DWORD code = GetLastError();
            if (code == ERROR_HANDLE_EOF) break;
            error = ErrorFromWindows(code);
            return -1;
        }
        if (got == 0) break;  // the end of the file
        done += got;
    }
    return int64_t(done);
}

int64_t FileSize(int fd, int& error) {
    LARGE_INTEGER bytes{};
    if (!GetFileSizeEx(HandleOf(fd), &bytes)) {
        error = ErrorFromWindows(GetLastError());
        return -1;
    }
    return bytes.QuadPart;
}

std::string FileErrorText(int error) {
    switch (error) {
        case ERROR_PATH_NOT_FOUND: return std::strerror(ENOENT);
        case ENOENT:
        case EACCES:
        case EISDIR:
        case ESPIPE:
        case EMFILE: return std::strerror(error);
    }
    return WindowsErrorText(DWORD(error));
}

// Windows' cache reads ahead by itself once it sees reads follow each other.
void AdviseSequentialReading(int) {}

void CloseFile(int fd) { _close(fd); }
