// The browser page's side of regular_file.h: the program's files are the byte arrays the page
// holds (web/page.js hands them over as Module.files: each name with its bytes and permission
// bits), read in place, with no file system of the runtime's between them and the program. A
// name is looked up as it is given; the files all lie in the working folder, which is all there
// is. The files do not change while a run reads them.
#include "regular_file.h"

#include <emscripten.h>

#include <cerrno>
#include <cstring>

// Opens the file of that name: its descriptor (0 or more), -1 for no such file, -2 for one whose
// permission bits do not let it be read. The descriptors count up over a run; a closed one is
// never given out again.
EM_JS(int, drelmiks_file_open, (const char* name), {
    const files = Module["files"] || {};
    const key = UTF8ToString(name);
    // Only the page's own entries: a name such as "constructor" is no file.
    const file = Object.prototype.hasOwnProperty.call(files, key) ? files[key] : null;
    if (!file) return -1;
    if (!(file["mode"] & 0x124)) return -2;  // no one may read it (0444)
    const open = Module["openFiles"] || (Module["openFiles"] = []);
    open.push(file["bytes"]);
    return open.length - 1;
});
EM_JS(double, drelmiks_file_size, (int fd), {
    const bytes = (Module["openFiles"] || [])[fd];
    return bytes ? bytes.length : -1;
});
// Copies up to `count` bytes from `offset` to `to`; how many, or -1 for a descriptor not open.
EM_JS(double, drelmiks_file_read, (int fd, double offset, char* to, double count), {
    const bytes = (Module["openFiles"] || [])[fd];
    if (!bytes) return -1;
    const part = bytes.subarray(Math.min(offset, bytes.length), Math.min(offset + count, bytes.length));
    HEAPU8.set(part, to);
    return part.length;
});
EM_JS(void, drelmiks_file_close, (int fd), {
    const open = Module["openFiles"];
    if (open && open[fd]) open[fd] = null;
});

int OpenRegularFile(const std::filesystem::path& path, int64_t& size, int& error) {
    const int fd = drelmiks_file_open(path.c_str());
    if (fd < 0) {
        error = fd == -1 ? ENOENT : EACCES;
        return -1;
    }
    error = 0;
    size = int64_t(drelmiks_file_size(fd));
    return fd;
}

int64_t ReadAt(int fd, int64_t offset, void* to, std::size_t count, int& error) {
    const double got = drelmiks_file_read(fd, double(offset), static_cast<char*>(to), double(count));
    if (got < 0) {
        error = EBADF;
        return -1;
    }
    return int64_t(got);
}

int64_t FileSize(int fd, int& error) {
    const double bytes = drelmiks_file_size(fd);
    if (bytes < 0) {
        error = EBADF;
        return -1;
    }
    return int64_t(bytes);
}

std::string FileErrorText(int error) { return std::strerror(error); }

void AdviseSequentialReading(int) {}

void CloseFile(int fd) { drelmiks_file_close(fd); }
