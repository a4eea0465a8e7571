#pragma once
// The file-system calls a replacement of files makes (file_set.h), as small primitives with a
// POSIX side (staged_file.cpp) and a Windows side (staged_file_win32.cpp).
//
// A staged file is written under a name of its own beside its final one and put in place only
// when it is complete, so that a reader never meets it half written. The staged file goes again
// when it is dropped unplaced.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace table {

class StagedFile {
public:
    StagedFile() = default;
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Opens a new file beside `final`, named by the staged prefix of replacement_journal.h and an
    // ending no other file has. It takes the mode of the file it replaces, or else the mode the
    // system gives a new file (the umask's); false with the reason otherwise.
    bool open(const std::filesystem::path& final, std::string& why);
    bool write(std::string_view bytes);
    // Writes what is buffered and waits until the file is on the disk.
    bool finish(std::string& why);
    // Renames the finished file to its final name: over an existing file only when `replace`
    // is set, or else false (with the reason) when one is there.
    bool place(bool replace, std::string& why);
    // Removes the file now, placed or not; the next open may stage it again.
    void drop();

    const std::filesystem::path& path() const { return temporary_; }

private:
    std::filesystem::path final_, temporary_;
    std::FILE* out_ = nullptr;
    uint64_t written_ = 0, handedBack_ = 0;  // bytes written; those given to the disk early
    bool placed_ = false;
};

// Makes `to` a second name of the file `from` (a symbolic link itself, not what it points to);
// fails where `to` exists. `unsupported` tells a file system without links from a failed call.
bool LinkFile(const std::filesystem::path& from, const std::filesystem::path& to, bool& unsupported,
              std::string& problem);
// Renames `from` to `to`, replacing a file (or a symbolic link) of that name at once.
bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to, std::string& problem);
// Removes the file; a file that is not there is no failure.
bool RemoveFile(const std::filesystem::path& path, std::string& problem);
// Waits until the renames in `dir` are on the disk.
bool SyncFolder(const std::filesystem::path& dir, std::string& problem);

}  // namespace table
