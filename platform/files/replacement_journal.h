#pragma once
// The journal of a replacement of a set of files in one folder (the two record files, or the
// three tables): while it is in the folder, the replacement has not ended, and the old files are
// recoverable from the backups it names. drelmiks-table writes and undoes it; drelmiks-check
// reads it to tell an interrupted replacement from a whole data set.
//
// Its text, one line per file in the set:
//   replace <final> <backup> <staged>      the final name held a file before
//   create <final> - <staged>              it did not
// Every name is a file name in the folder of the journal. The backup of a final file is a hard
// link to it (or the renamed old file where links cannot be made); the staged file holds the
// new bytes until it is renamed to the final name.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace replacement {

inline constexpr const char* kJournalName = ".drelmiks-replacement";

struct JournalEntry {
    std::string final;
    bool existed = false;
    std::string backup;  // where the old file is kept while the journal is there
    std::string staged;  // where the new file is written
};

// Every name drelmiks-table replaces in a folder: the two record files and the three tables.
// A journal names no other final.
const std::vector<std::string>& ReplacedNames();

// The names a replacement of `final` uses beside it: its backup, and the beginning of the name
// of every staged file of it (a unique ending follows).
std::string BackupName(const std::string& final);
std::string StagedPrefix(const std::string& final);

std::string JournalText(const std::vector<JournalEntry>& entries);

// The entries of a journal's text; nullopt with the reason when it is not one. Only the finals of
// ReplacedNames() are accepted, and their backups and staged files only under the names above,
// so that a damaged or foreign journal can never name another file to be moved or removed.
std::optional<std::vector<JournalEntry>> ParseJournal(const std::string& text, std::string& why);

// Whether `dir` holds a journal: a file (or anything else) of the journal's name.
bool HasJournal(const std::filesystem::path& dir);

// Reads the journal in `dir`; nullopt with the reason when it cannot be read or parsed.
std::optional<std::vector<JournalEntry>> ReadJournal(const std::filesystem::path& dir, std::string& why);

// "DRELMIKS.WN1 and DRELMIKS.WN2": the finals of a journal, for a message.
std::string FinalNames(const std::vector<JournalEntry>& entries);

}  // namespace replacement
