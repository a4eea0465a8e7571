#pragma once
// A set of files in one folder replaced together, as a database commits: the new files are
// staged beside the finals and synced; a journal (replacement_journal.h) is put in the folder;
// each old file is kept under its backup name; the staged files are renamed over the finals;
// removing the journal is the commit, after which the backups go. Whatever fails or stops the
// program before the commit, the folder is put back as it was: by this object, or by the next
// run through RecoverFolder when the process died.
#include <filesystem>
#include <string>
#include <vector>

#include "replacement_journal.h"
#include "staged_file.h"

namespace table {

// What the writers gather before each write to a staged file.
inline constexpr std::size_t kWriteBytes = 1 << 20;

class FileSet {
public:
    // Replaces the files `finals` (names) in `dir`, which exists.
    FileSet(std::filesystem::path dir, std::vector<std::string> finals);
    // Drops the staged files of a set that was not committed.
    ~FileSet() = default;

    // Opens (again, from its start) the staged file of finals[i].
    bool stage(std::size_t i, std::string& why);
    StagedFile& file(std::size_t i) { return files_[i]; }

    // Puts every finished staged file in place, all of them or none. Where `replace` is false a
    // final that exists is refused ("exists; give --force to replace it").
    bool commit(bool replace, std::string& why);

    // After a failed commit or stage, what the folder holds, for the end of the message:
    // "nothing was written", that the old files are back, or that the journal is left for the
    // next run.
    const std::string& aftermath() const { return aftermath_; }

private:
    bool undo(const std::vector<replacement::JournalEntry>& entries);

    std::filesystem::path dir_;
    std::vector<std::string> finals_;
    std::vector<StagedFile> files_;
    std::string aftermath_ = "nothing was written";
};

// Before a run writes into `dir`: undoes a replacement a process left unfinished (a journal
// there), or removes the staged files and backups one left. What it did goes in `told`, one line
// without its end, empty when there was nothing; false with the reason where the folder cannot
// be put right, and then nothing is to be written there.
bool RecoverFolder(const std::filesystem::path& dir, std::string& told, std::string& why);

}  // namespace table
