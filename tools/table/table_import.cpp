#include "table_import.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "cell_text.h"
#include "csv.h"
#include "datapackage.h"
#include "decimal_text.h"
#include "file_closer.h"
#include "native_path.h"
#include "json_value.h"
#include "record_table.h"
#include "row_codec.h"
#include "file_set.h"
#include "stop_signals.h"

namespace table {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kWriteBytes = 1 << 20;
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

// What the export wrote of each record file into the descriptor: the bytes after its last whole
// record, and how many records it had.
struct Described {
    std::string tail;
    int64_t records = -1;  // -1: not told
};

bool ReadDescriptor(const fs::path& tableDir, Described& daily, Described& profiles, std::string& why) {
    const fs::path path = tableDir / "datapackage.json";
    std::error_code error;
    if (!fs::exists(path, error)) return true;
    const std::uintmax_t size = fs::file_size(path, error);
    std::unique_ptr<std::FILE, FileCloser> in(OpenFile(path, "rb"));
    if (error || !in || size > kMaxDescriptorBytes) {
        why = "datapackage.json: cannot be read" + std::string(size > kMaxDescriptorBytes ? " (too large)" : "");
        return false;
    }
    std::string text(std::size_t(size), '\0');
    if (std::fread(text.data(), 1, text.size(), in.get()) != text.size()) {
        why = "datapackage.json: cannot be read to its end";
        return false;
    }
    std::string problem;
    const std::optional<JsonValue> package = ReadJson(text, problem);
    if (!package) {
        why = "datapackage.json, " + problem;
        return false;
    }
    const JsonValue* resources = package->member("resources");
    if (!resources) return true;
    for (const JsonValue& resource : resources->items) {
        const JsonValue* path = resource.member("path");
        const JsonValue* file = resource.member(kRecordFileMember);
        const JsonValue* trailing = file ? file->member(kTrailingMember) : nullptr;
        const JsonValue* records = file ? file->member("records") : nullptr;
        Described* described = !path                                 ? nullptr
                               : path->text == DailyTable().csvName    ? &daily
                               : path->text == ProfileTable().csvName ? &profiles
                                                                      : nullptr;
        if (!described) continue;
        if (records && records->type == JsonValue::Type::kNumber)
            described->records = ReadUnits(records->text, 1).value_or(-1);
        if (!trailing) continue;
        std::size_t end = 0;
        const std::string closed = trailing->text + '"';
        const std::optional<std::string> bytes = UnescapedBytes(closed, '"', end, problem);
        const int recordSize = described == &daily ? DailyTable().recordSize : ProfileTable().recordSize;
        if (!bytes || end != trailing->text.size() || trailing->type != JsonValue::Type::kString ||
            int(bytes->size()) >= recordSize) {
            why = "datapackage.json, " + path->text + " " + kTrailingMember + ": expected an escaped text of fewer than " +
                  std::to_string(recordSize) + " bytes" + (bytes ? "" : " (" + problem + ")");
            return false;
        }
        described->tail = *bytes;
    }
    return true;
}

// Reads one table into `file`; false with the reason otherwise.
bool ImportTable(const RecordTable& t, const fs::path& tableDir, const std::string& trailing, StagedFile& file,
                 int64_t& records, std::string& why) {
    const fs::path path = tableDir / t.csvName;
    std::unique_ptr<std::FILE, FileCloser> in(OpenFile(path, "rb"));
    if (!in) {
        why = Utf8FromPath(path) + ": cannot be read";
        return false;
    }
    CsvReader csv(in.get());
    std::vector<std::string> names;
    for (const Column& c : t.columns) names.push_back(c.name);
    std::vector<std::string> cells;
    const auto cannotWrite = [&] {
        why = t.recordFile + ": cannot be written to its end (is the disk full?)";
        return false;
    };
    const auto refused = [&](int cell) {
        why = At(t, csv.line(), cell, names) + ": " + csv.problem();
        return false;
    };

    // The header: the table's columns in order, raw_fields last where some record needs it.
    if (!csv.next(cells)) {
        if (!csv.problem().empty()) return refused(csv.problemCell());
        why = t.csvName + ", line 1: expected the header row " + names.front() + ",...; the file is empty";
        return false;
    }
    if (!cells.empty() && cells[0].rfind("\xEF\xBB\xBF", 0) == 0) cells[0].erase(0, 3);  // a byte order mark
    const bool raw = cells.size() == names.size() + 1 && cells.back() == kRawColumn;
    if (raw) names.emplace_back(kRawColumn);
    for (std::size_t c = 0; c < std::max(cells.size(), names.size()); ++c) {
        if (c < cells.size() && c < names.size() && cells[c] == names[c]) continue;
        why = At(t, 1, int(c), {}) + ": expected " +
              (c < names.size() ? "the column " + names[c] : std::string("no further column")) +
              (c < cells.size() ? "; found " + Quoted(cells[c]) : "; the header ends");
        return false;
    }

    std::string record, block;
    std::vector<std::string_view> views;
    RowProblem problem;
    int64_t number = 0;
    while (csv.next(cells)) {
        if (StopSignal() != 0) {
            why = "interrupted";
            return false;
        }
        if (cells.size() != names.size()) {
            const bool blank = cells.size() == 1 && cells[0].empty();
            why = At(t, csv.line(), -1, names) + ": " +
                  (blank ? std::string("an empty line")
                         : std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells")) +
                  "; expected " + std::to_string(names.size()) + " cells, one for each column of the header";
            return false;
        }
        views.assign(cells.begin(), cells.end());
        const std::string_view rawText = raw ? std::string_view(cells.back()) : std::string_view();
        if (!RowRecord(t, views, rawText, number, record, problem)) {
            why = At(t, csv.line(), problem.cell, names) + ": expected " + problem.expected + "; found " +
                  Quoted(std::size_t(problem.cell) < cells.size() ? cells[std::size_t(problem.cell)] : "");
            return false;
        }
        block += record;
        ++number;
        if (block.size() >= kWriteBytes) {
            if (!file.write(block)) return cannotWrite();
            block.clear();
        }
    }
    if (!csv.problem().empty()) return refused(csv.problemCell());
    records = number;
    block += trailing;
    if (!file.write(block)) return cannotWrite();
    return file.finish(why);
}

}  // namespace

bool ImportTables(const fs::path& tableDir, const fs::path& dataDir, bool replace, ImportResult& result,
                  std::string& why) {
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
    if (!ReadDescriptor(tableDir, dailyDescribed, profileDescribed, why)) return false;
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
        placed = files.stage(0, why) && files.stage(1, why) &&
                 ImportTable(DailyTable(), tableDir, dailyDescribed.tail, files.file(0), result.dailyRecords, why) &&
                 ImportTable(ProfileTable(), tableDir, profileDescribed.tail, files.file(1), result.profileRecords,
                             why) &&
                 files.commit(replace, why);
        result.aftermath = files.aftermath();
    }
    if (!placed && !made.empty()) RemoveMade(dataDir, made);
    return placed;
}

}  // namespace table
