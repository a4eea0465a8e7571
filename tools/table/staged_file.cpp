#include "staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace table {

StagedFile::~StagedFile() {
    if (out_) std::fclose(out_);
    if (!temporary_.empty() && !placed_) ::unlink(temporary_.c_str());
}

bool StagedFile::open(const std::filesystem::path& final, std::string& why) {
    final_ = final;
    std::string pattern = (final.parent_path() / ("." + final.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        why = final.parent_path().string() + ": a file cannot be made there: " + std::strerror(errno);
        return false;
    }
    temporary_ = pattern;
    ::fchmod(fd, 0644);
    out_ = ::fdopen(fd, "wb");
    if (!out_) {
        ::close(fd);
        why = temporary_.string() + ": cannot be written";
        return false;
    }
    return true;
}

bool StagedFile::write(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size();
}

bool StagedFile::finish(std::string& why) {
    const bool written = std::fflush(out_) == 0 && !std::ferror(out_) && ::fsync(::fileno(out_)) == 0;
    const bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    if (written && closed) return true;
    why = temporary_.string() + ": cannot be written to its end: " + std::strerror(errno);
    return false;
}

bool StagedFile::place(bool replace, std::string& why) {
    int result = 0;
    if (replace) {
        result = ::rename(temporary_.c_str(), final_.c_str());
    } else {
        // A link fails where a file of the final name exists, so no file is replaced that was
        // made after the import looked.
        result = ::link(temporary_.c_str(), final_.c_str());
        if (result != 0 && errno != EEXIST) {
            // A file system without links: look, then rename.
            std::error_code error;
            result = std::filesystem::exists(final_, error) ? (errno = EEXIST, -1)
                                                            : ::rename(temporary_.c_str(), final_.c_str());
        } else if (result == 0) {
            ::unlink(temporary_.c_str());
        }
    }
    if (result != 0) {
        why = final_.string() + (errno == EEXIST ? ": exists; give --force to replace it"
                                                 : ": cannot be put in place: " + std::string(std::strerror(errno)));
        return false;
    }
    placed_ = true;
    return true;
}

void SyncFolder(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace table
