#include "file_set.h"

#include <algorithm>

#include "native_path.h"
#include "stop_signals.h"

namespace table {
namespace {

namespace fs = std::filesystem;
using replacement::BackupName;
using replacement::JournalEntry;
using replacement::kJournalName;
using replacement::StagedPrefix;

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

// Puts the old files of `entries` back in `dir` and removes the new ones, then the journal. Each
// step may have been done already by an earlier undo that was itself cut short.
bool Undo(const fs::path& dir, const std::vector<JournalEntry>& entries, bool& touched, std::string& why) {
    std::string problem;
    const auto failed = [&](const fs::path& path, const char* what) {
        why = Utf8FromPath(path) + ": " + what + ": " + problem;
        return false;
    };
    touched = false;
    for (const JournalEntry& e : entries) {
        const fs::path final = dir / e.final, staged = dir / e.staged, backup = dir / e.backup;
        if (e.existed) {
            // The backup is there from the journal's beginning until the old file is back; where
            // it is gone, the final name holds the old file.
            if (Exists(backup) && SameFile(backup, final)) {
                // The final name still holds the old file: its second name may go, and where it
                // cannot (a folder where only the file's owner removes it), the next run tries.
                RemoveFile(backup, problem);
            } else if (Exists(backup)) {
                touched = true;
                if (!RenameOver(backup, final, problem)) return failed(final, "the old file cannot be put back");
            }
        } else if (Exists(final) && (!Exists(staged) || SameFile(final, staged))) {
            // The final name holds the new file; a file made there by another program meanwhile
            // would have left the staged file beside it, and stays.
            touched = true;
            if (!RemoveFile(final, problem)) return failed(final, "the new file cannot be removed");
        }
        if (!RemoveFile(staged, problem)) return failed(staged, "cannot be removed");
    }
    if (!SyncFolder(dir, problem)) return failed(dir, "cannot be synced");
    if (!RemoveFile(dir / kJournalName, problem)) return failed(dir / kJournalName, "cannot be removed");
    SyncFolder(dir, problem);  // the journal's removal ends the undo whether or not this waits for it
    return true;
}

bool MatchesLeftover(const std::string& name) {
    const auto startsWith = [&](const std::string& prefix) {
        return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
    };
    if (startsWith(StagedPrefix(kJournalName))) return true;
    for (const std::string& final : replacement::ReplacedNames()) {
        if (name == BackupName(final) || startsWith(StagedPrefix(final))) return true;
        // The temporary names of earlier versions: ".DRELMIKS.WN1.AbC123", six random letters
        // and digits. Six that spell a word (".DRELMIKS.WN1.backup", "Backup", "BACKUP") may be
        // a person's own copy and stay.
        const std::string old = "." + final + ".";
        if (!startsWith(old) || name.size() != old.size() + 6) continue;
        const std::string ending = name.substr(old.size());
        const auto count = [&](bool (*is)(char)) { return std::count_if(ending.begin(), ending.end(), is); };
        const auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
        const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        const long lowers = count(lower), uppers = count(upper), digits = count(digit);
        const bool word = digits == 0 && (uppers == 0 || lowers == 0 || (uppers == 1 && upper(ending[0])));
        if (lowers + uppers + digits == 6 && !word) return true;
    }
    return false;
}

}  // namespace

FileSet::FileSet(fs::path dir, std::vector<std::string> finals)
    : dir_(std::move(dir)), finals_(std::move(finals)), files_(finals_.size()) {}

bool FileSet::stage(std::size_t i, std::string& why) { return files_[i].open(dir_ / finals_[i], why); }

bool FileSet::undo(const std::vector<JournalEntry>& entries) {
    bool touched = false;
    std::string problem;
    if (!Undo(dir_, entries, touched, problem)) {
        aftermath_ = "the replacement cannot be undone (" + problem + "): " + Utf8FromPath(dir_ / kJournalName) +
                     " is left, and the next drelmiks-table run restores the old files";
        return false;
    }
    aftermath_ = touched ? replacement::FinalNames(entries) + " are as they were before" : "nothing was written";
    return true;
}

bool FileSet::commit(bool replace, std::string& why) {
    std::string problem;
    const auto stopped = [&] {
        if (StopSignal() == 0) return false;
        why = "interrupted";
        return true;
    };
    std::vector<JournalEntry> entries;
    for (std::size_t i = 0; i < finals_.size(); ++i) {
        const fs::path final = dir_ / finals_[i];
        JournalEntry e{finals_[i], Exists(final), BackupName(finals_[i]), Utf8FromPath(files_[i].path().filename())};
        std::error_code error;
        if (e.existed && !replace) {
            why = Utf8FromPath(final) + ": exists; give --force to replace it";
            return false;
        }
        if (e.existed && fs::is_directory(fs::symlink_status(final, error))) {
            why = Utf8FromPath(final) + ": is a folder, which a file does not replace";
            return false;
        }
        // A backup name is ours; one there now was left by a run that had committed.
        if (!RemoveFile(dir_ / e.backup, problem)) {
            why = Utf8FromPath(dir_ / e.backup) + ": cannot be removed: " + problem;
            return false;
        }
        if (!e.existed) e.backup.clear();
        entries.push_back(e);
    }
    if (stopped()) return false;

    // The journal, whole before it has its name.
    {
        StagedFile journal;
        const std::string text = replacement::JournalText(entries);
        if (!journal.open(dir_ / kJournalName, why)) return false;
        if (!journal.write(text)) {
            why = Utf8FromPath(journal.path()) + ": cannot be written";
            return false;
        }
        if (!journal.finish(why) || !journal.place(true, why)) return false;
    }
    const auto rollBack = [&] {
        undo(entries);
        return false;
    };
    if (!SyncFolder(dir_, problem)) {
        why = Utf8FromPath(dir_) + ": cannot be synced: " + problem;
        return rollBack();
    }
    // The old files, kept under their backup names: a second name where the file system has
    // links, so that the final name never goes missing; the file itself moved where it has not.
    for (const JournalEntry& e : entries) {
        if (!e.existed) continue;
        bool unsupported = false;
        if (LinkFile(dir_ / e.final, dir_ / e.backup, unsupported, problem)) continue;
        if (!unsupported || !RenameOver(dir_ / e.final, dir_ / e.backup, problem)) {
            why = Utf8FromPath(dir_ / e.final) + ": cannot be kept as " + e.backup + ": " + problem;
            return rollBack();
        }
    }
    if (!SyncFolder(dir_, problem)) {
        why = Utf8FromPath(dir_) + ": cannot be synced: " + problem;
        return rollBack();
    }
    if (stopped()) return rollBack();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!files_[i].place(replace, why)) return rollBack();
    }
    if (!SyncFolder(dir_, problem)) {
        why = Utf8FromPath(dir_) + ": cannot be synced: " + problem;
        return rollBack();
    }
    if (stopped()) return rollBack();
    // The commit.
    if (!RemoveFile(dir_ / kJournalName, problem)) {
        why = Utf8FromPath(dir_ / kJournalName) + ": cannot be removed: " + problem;
        return rollBack();
    }
    // The new files are in place: a backup that cannot be removed now is removed by the next run.
    SyncFolder(dir_, problem);
    for (const JournalEntry& e : entries)
        if (e.existed) RemoveFile(dir_ / e.backup, problem);
    return true;
}

bool RecoverFolder(const fs::path& dir, std::string& told, std::string& why) {
    told.clear();
    std::error_code error;
    if (!fs::is_directory(dir, error)) return true;
    if (replacement::HasJournal(dir)) {
        std::string problem;
        const auto entries = replacement::ReadJournal(dir, problem);
        if (!entries) {
            why = Utf8FromPath(dir / kJournalName) + ": an interrupted replacement whose journal cannot be read (" +
                  problem + "); nothing is written there until the files are checked and it is removed";
            return false;
        }
        bool touched = false;
        if (!Undo(dir, *entries, touched, problem)) {
            why = "an interrupted replacement in " + Utf8FromPath(dir) + " cannot be undone: " + problem;
            return false;
        }
        told = Utf8FromPath(dir) + ": a replacement of " + replacement::FinalNames(*entries) +
               " was interrupted; undone, the folder holds the files it held before";
        return true;
    }
    std::vector<fs::path> leftovers;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error))
        if (MatchesLeftover(Utf8FromPath(entry.path().filename()))) leftovers.push_back(entry.path());
    int removed = 0;
    for (const fs::path& path : leftovers) {
        std::string problem;
        if (!RemoveFile(path, problem)) {
            why = Utf8FromPath(path) + ": left by an interrupted run, and cannot be removed: " + problem;
            return false;
        }
        ++removed;
    }
    if (removed > 0)
        told = Utf8FromPath(dir) + ": removed " + std::to_string(removed) + (removed == 1 ? " file" : " files") +
               " that an interrupted run left";
    return true;
}

}  // namespace table
