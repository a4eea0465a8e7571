#pragma once
// A file written under a temporary name beside its final one and put in place only when it is
// complete, so that a reader never meets it half written and an interrupted writer leaves the
// old file whole. The temporary file goes again when the staged file is dropped unplaced.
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

    // Opens a new temporary file beside `final`; false with the reason otherwise.
    bool open(const std::filesystem::path& final, std::string& why);
    bool write(std::string_view bytes);
    // Writes what is buffered and waits until the file is on the disk.
    bool finish(std::string& why);
    // Renames the finished file to its final name: over an existing file only when `replace`
    // is set, or else false (with the reason) when one is there.
    bool place(bool replace, std::string& why);

private:
    std::filesystem::path final_, temporary_;
    std::FILE* out_ = nullptr;
    bool placed_ = false;
};

// Waits until the renames in `dir` are on the disk.
void SyncFolder(const std::filesystem::path& dir);

}  // namespace table
