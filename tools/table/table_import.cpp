#include "table_import.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "cell_text.h"
#include "csv.h"
#include "datapackage.h"
#include "descriptor_reading.h"
#include "native_path.h"
#include "record_table.h"
#include "regular_file.h"
#include "row_codec.h"
#include "file_set.h"
#include "stop_signals.h"
#include "table_inputs.h"
#include "written_check.h"

namespace table {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxDescriptorBytes = 1 << 24;

// A cell as a message shows it: its first characters, with control characters as \xHH.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown = "\"";
    for (char c : text.substr(0, kShown)) {
        if ((unsigned char)c < 0x20 || c == 0x7F) {
            shown += "\\x";
            shown += kHex[(unsigned char)c >> 4];
            shown += kHex[c & 0xF];
        } else {
            shown += c;
        }
    }
    return shown + (text.size() > kShown ? "...\"" : "\"");
}

// The outermost folder that making `dir` makes; empty when `dir` exists.
fs::path OutermostMissing(const fs::path& dir) {
    std::error_code error;
    fs::path missing;
    for (fs::path p = fs::absolute(dir, error); !p.empty() && !fs::exists(p, error); p = p.parent_path()) {
        missing = p;
        if (p == p.parent_path()) break;
    }
    return missing;
}

// Removes the folders from `dir` up to `outermost`, which the import made: empty ones only.
void RemoveMade(const fs::path& dir, const fs::path& outermost) {
    std::error_code error;
    for (fs::path p = fs::absolute(dir, error); !p.empty(); p = p.parent_path()) {
        fs::remove(p, error);
        if (p == outermost || p == p.parent_path()) break;
    }
}

// "daily.csv, line 12, column 7 (drain_mm_l1): ..." for a cell of a row of `names`.
std::string At(const RecordTable& t, int64_t line, int cell, const std::vector<std::string>& names) {
    std::string where = t.csvName + ", line " + std::to_string(line);
    if (cell >= 0) {
        where += ", column " + std::to_string(cell + 1);
        if (std::size_t(cell) < names.size()) where += " (" + names[std::size_t(cell)] + ")";
    }
    return where;
}

// The descriptor's text, read whole: it is small, and the export writes it in one piece.
bool ReadDescriptorFile(const InputFile& file, Described& daily, Described& profiles, std::string& why) {
    if (!file.isOpen()) return true;
    if (uint64_t(file.size()) > kMaxDescriptorBytes) {
        why = "datapackage.json: cannot be read (too large: " + std::to_string(file.size()) +
              " bytes, where the export writes a few thousand)";
        return false;
    }
    std::string text(std::size_t(file.size()), '\0');
    int error = 0;
    const int64_t got = ReadAt(file.fd(), 0, text.data(), text.size(), error);
    if (got != int64_t(text.size())) {
        why = "datapackage.json: cannot be read to its end" + (got < 0 ? ": " + FileErrorText(error) : std::string());
        return false;
    }
    return ReadDescriptor(text, daily, profiles, why);
}

// R writes NA, unquoted, for a missing value: in a column of numbers it is the empty cell. In
// a text column it stays the text it is, as NA may be a label.
inline bool IsMissing(const CsvReader& csv, std::size_t cell) {
    const std::string_view text = csv.cells()[cell];
    return text.size() == 2 && text[0] == 'N' && text[1] == 'A' && !csv.quoted(cell);
}

// Reads one table into `file`, telling `check` of what it writes (as its file `checked`); false
// with the reason otherwise.
bool ImportTable(const RecordTable& t, const InputFile& input, const std::string& trailing, StagedFile& file,
                 WrittenCheck* check, std::size_t checked, int64_t& records, std::string& why) {
    AdviseSequentialReading(input.fd());
    CsvReader csv(input.fd());
    std::vector<std::string> names;
    std::vector<std::size_t> numeric;  // the columns of numbers
    for (const Column& c : t.columns) {
        if (c.kind == CellKind::kInteger || c.kind == CellKind::kNumber) numeric.push_back(names.size());
        names.push_back(c.name);
    }
    const auto cannotWrite = [&] {
        why = t.recordFile + ": cannot be written to its end (is the disk full?)";
        return false;
    };
    const auto refused = [&] {
        why = At(t, csv.problemLine(), csv.problemCell(), names) + ": " + csv.problem();
        return false;
    };

    // The header: the table's columns in order, raw_fields last where some record needs it.
    if (!csv.next()) {
        if (!csv.problem().empty()) return refused();
        why = t.csvName + ", line 1: expected the header row " + names.front() + ",...; the file is empty";
        return false;
    }
    const std::vector<std::string_view>& cells = csv.cells();
    const bool raw = cells.size() == names.size() + 1 && cells.back() == kRawColumn;
    if (raw) names.emplace_back(kRawColumn);
    for (std::size_t c = 0; c < std::max(cells.size(), names.size()); ++c) {
        if (c < cells.size() && c < names.size() && cells[c] == names[c]) continue;
        why = At(t, 1, int(c), {}) + ": expected " +
              (c < names.size() ? "the column " + names[c] : std::string("no further column")) +
              (c < cells.size() ? "; found " + Quoted(cells[c]) : "; the header ends");
        return false;
    }

    std::string block;
    const std::size_t recordSize = std::size_t(t.recordSize);
    block.reserve(kWriteBytes + recordSize);
    std::vector<std::string_view> views;
    RowProblem problem;
    RowScratch scratch;
    int64_t number = 0;
    while (csv.next()) {
        if (StopSignal() != 0) {
            why = "interrupted";
            return false;
        }
        if (cells.size() != names.size()) {
            const bool blank = cells.size() == 1 && cells[0].empty() && !csv.quoted(0);
            why = At(t, csv.line(), -1, names) + ": " +
                  (blank ? std::string("an empty line")
                         : std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells")) +
                  "; expected " + std::to_string(names.size()) + " cells, one for each column of the header";
            return false;
        }
        const std::vector<std::string_view>* row = &cells;
        for (const std::size_t c : numeric) {
            if (!IsMissing(csv, c)) continue;
            if (row == &cells) views = cells;
            views[c] = {};
            row = &views;
        }
        const std::string_view rawText = raw ? cells.back() : std::string_view();
        const std::size_t at = block.size();
        block.resize(at + recordSize);
        if (!RowRecord(t, *row, rawText, number, block.data() + at, problem, scratch)) {
            const std::size_t cell = std::size_t(problem.cell);
            const bool missing = cell < cells.size() && IsMissing(csv, cell);
            why = At(t, csv.line(), problem.cell, names) + ": expected " + problem.expected + "; found " +
                  Quoted(cell < cells.size() ? cells[cell] : "") +
                  (missing ? " (R's word for a missing value: write.csv(..., na = \"\") leaves the cell empty)" : "");
            return false;
        }
        ++number;
        if (block.size() >= kWriteBytes) {
            if (!file.write(block)) return cannotWrite();
            if (check) check->wrote(checked, int64_t(block.size()));
            block.clear();
        }
    }
    if (!csv.problem().empty()) return refused();
    records = number;
    block += trailing;
    if (!file.write(block)) return cannotWrite();
    if (check) {
        check->wrote(checked, int64_t(block.size()));
        check->ended(checked);
    }
    return file.finish(why);
}

}  // namespace

bool ImportTables(const fs::path& tableDir, const fs::path& dataDir, bool replace, ImportResult& result,
                  std::string& why, WrittenCheck* check) {
    // Every input is opened before anything is made, so that one that is no file stops the
    // import with nothing to take back.
    TableInputs inputs;
    if (!OpenTableInputs(tableDir, inputs, why)) return false;
    const fs::path dailyPath = dataDir / DailyTable().recordFile;
    const fs::path profilePath = dataDir / ProfileTable().recordFile;
    std::error_code error;
    if (!replace) {
        for (const fs::path& p : {dailyPath, profilePath}) {
            if (fs::exists(fs::symlink_status(p, error))) {
                why = Utf8FromPath(p) + ": exists; give --force to replace it";
                return false;
            }
        }
    }
    Described dailyDescribed, profileDescribed;
    if (!ReadDescriptorFile(inputs.descriptor, dailyDescribed, profileDescribed, why)) return false;
    result.dailyDescribed = dailyDescribed.records;
    result.profileDescribed = profileDescribed.records;

    const fs::path made = OutermostMissing(dataDir);
    if (!made.empty() && !fs::create_directories(dataDir, error)) {
        why = Utf8FromPath(dataDir) + ": cannot be made: " + error.message();
        RemoveMade(dataDir, made);
        return false;
    }
    bool placed = false;
    {
        FileSet files(dataDir, {DailyTable().recordFile, ProfileTable().recordFile});
        placed = files.stage(0, why) && files.stage(1, why);
        if (placed && check) check->begin(files.file(0).path(), files.file(1).path());
        // The profiles first: the check of the daily records asks how many there are.
        placed = placed &&
                 ImportTable(ProfileTable(), inputs.profiles, profileDescribed.tail, files.file(1), check, 1,
                             result.profileRecords, why) &&
                 ImportTable(DailyTable(), inputs.daily, dailyDescribed.tail, files.file(0), check, 0,
                             result.dailyRecords, why) &&
                 files.commit(replace, why);
        result.aftermath = files.aftermath();
    }
    if (!placed && !made.empty()) RemoveMade(dataDir, made);
    return placed;
}

}  // namespace table
