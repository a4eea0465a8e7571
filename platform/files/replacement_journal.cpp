/*
 * Turns a list of file replacements into journal text, one line per file, and back. ReadJournal
 * loads the text from a folder and hands it to ParseJournal, which accepts only names from
 * ReplacedNames and checks the other names on the line against BackupName and StagedPrefix. One
 * bad line rejects the whole journal.
 */
#include "replacement_journal.h"

#include <algorithm>
#include <sstream>

#include "regular_file.h"

namespace replacement {
namespace {

constexpr int64_t kMaxJournalBytes = 1 << 16;

bool Known(const std::string& name) {
    const std::vector<std::string>& known = ReplacedNames();
    return std::find(known.begin(), known.end(), name) != known.end();
}

}  // namespace

const std::vector<std::string>& ReplacedNames() {
    static const std::vector<std::string> names = {"DRELMIKS.WN1", "DRELMIKS.WN2", "daily.csv", "profiles.csv",
                                                   "datapackage.json"};
    return names;
}

// The separator goes before each name but the first: "A and B", "A, B and C".
std::string FinalNames(const std::vector<JournalEntry>& entries) {
    std::string names;
    for (std::size_t i = 0; i < entries.size(); ++i)
        names += (i == 0 ? "" : i + 1 == entries.size() ? " and " : ", ") + entries[i].final;
    return names;
}

std::string BackupName(const std::string& final) { return "." + final + ".old"; }
std::string StagedPrefix(const std::string& final) { return "." + final + ".new"; }

// A new file has "-" for its backup, so each line keeps four words. Spaces part the words, so no
// name may hold one.
std::string JournalText(const std::vector<JournalEntry>& entries) {
    std::string text;
    for (const JournalEntry& e : entries)
        text += (e.existed ? "replace " : "create ") + e.final + " " + (e.existed ? e.backup : "-") + " " + e.staged + "\n";
    return text;
}

std::optional<std::vector<JournalEntry>> ParseJournal(const std::string& text, std::string& why) {
    std::vector<JournalEntry> entries;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        std::string how, rest;
        JournalEntry e;
        words >> how >> e.final >> e.backup >> e.staged;
        const std::string prefix = StagedPrefix(e.final);
        // The staged name needs at least one character after the prefix and no slash there, so it
        // names an entry of the folder itself: ".daily.csv.new7" passes, ".daily.csv.new" and
        // ".daily.csv.new/x" do not.
        const bool named = Known(e.final) && e.staged.size() > prefix.size() &&
                           e.staged.compare(0, prefix.size(), prefix) == 0 &&
                           e.staged.find_first_of("/\\", prefix.size()) == std::string::npos;
        e.existed = how == "replace";
        const bool backup = e.existed ? e.backup == BackupName(e.final) : e.backup == "-";
        const bool listed = std::any_of(entries.begin(), entries.end(),
                                        [&](const JournalEntry& o) { return o.final == e.final; });
        // A fifth word refuses the line. getline also returns a last line that lacks its newline,
        // so the text's last character is tested to refuse a journal cut off mid-line.
        if ((how != "replace" && how != "create") || !named || !backup || listed || (words >> rest) ||
            text.back() != '\n') {
            why = "line " + std::to_string(number) + " is no entry of a replacement journal";
            return std::nullopt;
        }
        if (!e.existed) e.backup.clear();
        entries.push_back(e);
    }
    if (entries.empty()) {
        why = "an empty replacement journal";
        return std::nullopt;
    }
    return entries;
}

bool HasJournal(const std::filesystem::path& dir) {
    // The link itself is looked at, not its target, so a dangling link of that name counts as a
    // journal.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(dir / kJournalName, error));
}

std::optional<std::vector<JournalEntry>> ReadJournal(const std::filesystem::path& dir, std::string& why) {
    int64_t size = 0;
    int error = 0;
    const int fd = OpenRegularFile(dir / kJournalName, size, error);
    if (fd < 0) {
        why = FileErrorText(error);
        return std::nullopt;
    }
    std::string text(std::size_t(std::min(size, kMaxJournalBytes)), '\0');
    const int64_t got = ReadAt(fd, 0, text.data(), text.size(), error);
    CloseFile(fd);
    // A file above 65536 bytes is refused, as its first part alone could parse as a shorter
    // journal.
    if (got < 0 || size > kMaxJournalBytes) {
        why = got < 0 ? FileErrorText(error) : "too large for a replacement journal";
        return std::nullopt;
    }
    text.resize(std::size_t(got));
    return ParseJournal(text, why);
}

}  // namespace replacement
