// The Windows side of staged_file.h: the staged file is made with CreateFileW under a name no
// other file has, written through the C runtime's stream, flushed to the disk with
// FlushFileBuffers and put in place with MoveFileExW; backups are made with CreateHardLinkW.
// Windows keeps no mode bits beyond read-only, which a new file does not have.
#include "staged_file.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <string>

#include "native_path.h"
#include "replacement_journal.h"
#include "windows_error.h"

namespace table {
namespace {

// A name for the next temporary file: the process, the time and a count make it unlikely to be
// taken; CREATE_NEW makes sure it is not.
std::wstring TemporaryName(const std::filesystem::path& final, unsigned attempt) {
    static unsigned made = 0;
    const unsigned long long stamp = GetTickCount64() ^ (unsigned long long)GetCurrentProcessId() << 32;
    wchar_t suffix[40];
    swprintf(suffix, sizeof suffix / sizeof suffix[0], L".%llx%x", stamp, made++ * 131u + attempt);
    return (final.parent_path() / (PathFromUtf8(replacement::StagedPrefix(Utf8FromPath(final.filename()))).native() + suffix))
        .native();
}

}  // namespace

StagedFile::~StagedFile() { drop(); }

void StagedFile::drop() {
    if (out_) std::fclose(out_);
    out_ = nullptr;
    if (!temporary_.empty() && !placed_) DeleteFileW(temporary_.c_str());
    temporary_.clear();
    placed_ = false;
}

bool StagedFile::open(const std::filesystem::path& final, std::string& why) {
    drop();
    final_ = final;
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD code = ERROR_FILE_EXISTS;
    for (unsigned attempt = 0; attempt < 100 && code == ERROR_FILE_EXISTS; ++attempt) {
        temporary_ = TemporaryName(final, attempt);
        handle = CreateFileW(temporary_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        code = handle == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    }
    if (handle == INVALID_HANDLE_VALUE) {
        temporary_.clear();
        why = Utf8FromPath(final.parent_path()) + ": a file cannot be made there: " + WindowsErrorText(code);
        return false;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    out_ = fd < 0 ? nullptr : _fdopen(fd, "wb");
    if (!out_) {
        if (fd < 0) CloseHandle(handle);
        else _close(fd);
        why = Utf8FromPath(temporary_) + ": cannot be written";
        return false;
    }
    return true;
}

bool StagedFile::write(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out_) == bytes.size();
}

bool StagedFile::finish(std::string& why) {
    SetLastError(ERROR_SUCCESS);
    const bool written = std::fflush(out_) == 0 && !std::ferror(out_) &&
                         FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out_))));
    const DWORD code = GetLastError();  // the failed write's or flush's, if the system told one
    const bool closed = std::fclose(out_) == 0;
    out_ = nullptr;
    if (written && closed) return true;
    why = Utf8FromPath(temporary_) + ": cannot be written to its end: " +
          WindowsErrorText(code == ERROR_SUCCESS ? ERROR_WRITE_FAULT : code);
    return false;
}

bool StagedFile::place(bool replace, std::string& why) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails where a file of the final name exists, so
    // no file is replaced that was made after the import looked.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(temporary_.c_str(), final_.c_str(), flags)) {
        const DWORD code = GetLastError();
        why = Utf8FromPath(final_) + (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                                          ? ": exists; give --force to replace it"
                                          : ": cannot be put in place: " + WindowsErrorText(code));
        return false;
    }
    placed_ = true;
    return true;
}

bool LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, bool& unsupported,
              std::string& problem) {
    if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) return true;
    const DWORD code = GetLastError();
    // FAT and network shares without links say so with these.
    unsupported = code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_NOT_SAME_DEVICE ||
                  code == ERROR_TOO_MANY_LINKS;
    problem = WindowsErrorText(code);
    return false;
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& problem) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
    problem = WindowsErrorText(GetLastError());
    return false;
}

bool RemoveFile(const std::filesystem::path& path, std::string& problem) {
    if (DeleteFileW(path.c_str())) return true;
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    problem = WindowsErrorText(code);
    return false;
}

// MOVEFILE_WRITE_THROUGH returns only once the move is on the disk, and Windows has no call
// that flushes a folder's entries: there is nothing left to wait for.
bool SyncFolder(const std::filesystem::path&, std::string&) { return true; }

}  // namespace table
