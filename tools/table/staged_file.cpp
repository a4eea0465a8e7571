#include "staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "replacement_journal.h"

namespace table {
namespace {

// The mode a new file gets: 0666 less the umask, which can only be read by setting it.
mode_t NewFileMode() {
#ifdef __EMSCRIPTEN__
    // The browser's file system starts with a umask of 0777, which would leave the page unable
    // to read what the tool wrote; it has no other users to keep out.
    return 0644;
#endif
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string Problem() { return std::strerror(errno); }

}  // namespace

StagedFile::~StagedFile() { drop(); }

void StagedFile::drop() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
    if (!temporary_.empty() && !placed_) ::unlink(temporary_.c_str());
    temporary_.clear();
    placed_ = false;
}

bool StagedFile::open(const std::filesystem::path& final, std::string& why) {
    drop();
    final_ = final;
    std::string pattern =
        (final.parent_path() / (replacement::StagedPrefix(final.filename().string()) + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        why = final.parent_path().string() + ": a file cannot be made there: " + Problem();
        return false;
    }
    temporary_ = pattern;
    // A replaced regular file keeps its mode; a symbolic link or a new name gets the umask's.
    struct stat old {};
    const mode_t mode =
        ::lstat(final.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777 : NewFileMode();
    if (::fchmod(fd, mode) != 0) {
        why = temporary_.string() + ": its mode cannot be set: " + Problem();
        ::close(fd);
        return false;
    }
    written_ = handedBack_ = 0;
    out_ = ::fdopen(fd, "wb");
    if (!out_) {
        ::close(fd);
        why = temporary_.string() + ": cannot be written";
        return false;
    }
    return true;
}

bool StagedFile::write(std::string_view bytes) {
    // The bytes go to the system at once, so that a reader of the staged file sees them all.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() || std::fflush(out_) != 0) return false;
    written_ += bytes.size();
#if defined(__linux__)
    // The disk is given what is written as it comes, so that the sync at the end waits for the
    // last few megabytes, not for the whole file. A hint only: the sync checks.
    constexpr uint64_t kWriteBackBytes = 16 << 20;
    if (written_ - handedBack_ >= kWriteBackBytes) {
        ::sync_file_range(::fileno(out_), off64_t(handedBack_), off64_t(written_ - handedBack_),
                          SYNC_FILE_RANGE_WRITE);
        handedBack_ = written_;
    }
#endif
    return true;
}

bool StagedFile::finish(std::string& why) {
    errno = 0;
    const bool written = std::fflush(out_) == 0 && !std::ferror(out_) && ::fsync(::fileno(out_)) == 0;
    const int error = errno;
    const bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    if (written && closed) return true;
    why = temporary_.string() + ": cannot be written to its end: " + std::strerror(error ? error : errno);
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
            result = std::filesystem::exists(std::filesystem::symlink_status(final_, error)) ? (errno = EEXIST, -1)
                                                            : ::rename(temporary_.c_str(), final_.c_str());
        } else if (result == 0) {
            ::unlink(temporary_.c_str());
        }
    }
    if (result != 0) {
        why = final_.string() + (errno == EEXIST ? ": exists; give --force to replace it"
                                                 : ": cannot be put in place: " + Problem());
        return false;
    }
    placed_ = true;
    return true;
}

bool LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, bool& unsupported,
              std::string& problem) {
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    unsupported = errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK || errno == ENOSYS;
    problem = Problem();
    return false;
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& problem) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    problem = Problem();
    return false;
}

bool RemoveFile(const std::filesystem::path& path, std::string& problem) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    problem = Problem();
    return false;
}

bool SyncFolder(const std::filesystem::path& dir, std::string& problem) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (!synced) problem = Problem();
    if (fd >= 0) ::close(fd);
    return synced;
}

}  // namespace table
