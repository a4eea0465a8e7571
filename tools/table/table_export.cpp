#include "table_export.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "Val.h"
#include "civil_date.h"
#include "csv.h"
#include "data_file.h"
#include "datapackage.h"
#include "file_set.h"
#include "native_path.h"
#include "record_table.h"
#include "row_codec.h"
#include "sample_fingerprint.h"
#include "stop_signals.h"

namespace table {

using namespace calendar;  // the records' dates (records/civil_date.h)
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadBytes = 1 << 20;

struct Source {
    std::unique_ptr<DataFile> file;
    fs::path path;
};

bool Fail(std::string& why, const fs::path& path, const std::string& problem) {
    why = Utf8FromPath(path) + ": " + problem;
    return false;
}

// The pointer fields of a table's records, and whether each one's values all lead to a record
// of the other table. A pointer that reads as no number has an empty cell, which leads nowhere.
struct KeyColumns {
    struct Key {
        int column;
        const FieldGroup* group;
        bool resolves = true;
    };
    std::vector<Key> keys;

    explicit KeyColumns(const RecordTable& t) {
        for (const FieldGroup& g : t.groups)
            if (g.cells == 1 && t.columns[std::size_t(LeadingCells(t) + g.firstCell)].name.rfind("profile_record", 0) == 0)
                keys.push_back({LeadingCells(t) + g.firstCell, &g});
    }
    void check(std::string_view record, int64_t otherRecords) {
        for (Key& k : keys) {
            const std::string_view field = record.substr(std::size_t(k.group->pos - 1), std::size_t(k.group->width));
            if (field.back() == ' ') continue;  // blank, or a blank after the digits: no number
            int error = 0;
            const int32_t value = ValInt(field, error);
            if (error == 0 && (value < 0 || value >= otherRecords)) k.resolves = false;
        }
    }
};

// Writes one table into its staged file, opened here from its start; with `raw` false it stops
// at the first record that needs raw_fields and tells so in facts.raw, for the caller to write
// the table again with the column.
bool WriteTable(Source& source, FileSet& files, std::size_t index, bool raw,
                int64_t otherRecords, int64_t& doneBytes, int64_t totalBytes, const ExportProgress& progress,
                TableFacts& facts, std::string& why) {
    const RecordTable& t = *facts.table;
    if (!files.stage(index, why)) return false;
    StagedFile& out = files.file(index);
    const auto writeOut = [&](RowText& text) {
        if (!out.write(text.text())) return Fail(why, out.path(), "cannot be written to its end (is the disk full?)");
        text.clear();
        return true;
    };

    const int64_t size = source.file->size();
    const int64_t records = size / t.recordSize;
    facts.records = records;
    facts.raw = raw;

    KeyColumns keys(t);
    const std::size_t rawRoom = RawRoom(t);

    RowText text;
    text.reserve(kRowRoom);
    for (std::size_t c = 0; c < t.columns.size(); ++c) text.cell(t.columns[c].name, c == 0);
    if (raw) text.cell(kRawColumn, false);
    text.put('\n');

    std::string block;
    CivilDate date = DateOfRecord(0);
    const int64_t perBlock = int64_t(kReadBytes) / t.recordSize;
    for (int64_t first = 0; first < records; first += perBlock) {
        const int64_t count = std::min(perBlock, records - first);
        block.resize(std::size_t(count * t.recordSize));
        std::string problem;
        if (!source.file->readAt(first * t.recordSize, block.data(), block.size(), problem))
            return Fail(why, source.path, problem);
        for (int64_t r = 0; r < count; ++r) {
            const std::string_view record(block.data() + r * t.recordSize, std::size_t(t.recordSize));
            text.reserve(kRowRoom);
            const RowWritten row = AppendRecordRow(t, record, first + r, date, text);
            date = DayAfter(date);
            if (row.rawGroups != 0 && !raw) {
                facts.raw = true;
                return true;
            }
            keys.check(record, otherRecords);
            if (raw) {
                text.reserve(rawRoom);
                AppendRawFields(t, record, row, text);
            }
            text.put('\n');
            // Rows of raw_fields are long: the text goes out as soon as it fills a block, so that
            // memory stays the same on any input.
            if (text.text().size() >= kWriteBytes && !writeOut(text)) return false;
        }
        if (StopSignal() != 0) {
            why = "interrupted";
            return false;
        }
        doneBytes += count * t.recordSize;
        if (progress) progress(doneBytes, totalBytes);
    }
    facts.trailing.assign(std::size_t(size - records * t.recordSize), '\0');
    std::string problem;
    if (!facts.trailing.empty() &&
        !source.file->readAt(records * t.recordSize, facts.trailing.data(), facts.trailing.size(), problem))
        return Fail(why, source.path, problem);
    doneBytes += int64_t(facts.trailing.size());
    if (!writeOut(text) || !out.finish(why)) return false;
    for (const KeyColumns::Key& k : keys.keys)
        if (k.resolves) facts.resolvedKeys.push_back(k.column);
    return true;
}

bool ExportTable(Source& source, FileSet& files, std::size_t index, int64_t otherRecords, int64_t& doneBytes,
                 int64_t totalBytes, const ExportProgress& progress, TableFacts& facts, std::string& why) {
    const int64_t start = doneBytes;
    if (!WriteTable(source, files, index, false, otherRecords, doneBytes, totalBytes, progress, facts, why))
        return false;
    if (!facts.raw) return true;
    // A record needs raw_fields: the table is written again, with the column.
    doneBytes = start;
    return WriteTable(source, files, index, true, otherRecords, doneBytes, totalBytes, progress, facts,
                      why);
}

// Whether a file has `print`: its size first, then its hash, read a block at a time.
bool HasFingerprint(Source& s, const sample::FileFingerprint& print) {
    if (s.file->size() != print.bytes) return false;
    std::string block;
    uint64_t hash = sample::kFnv1aStart;
    for (int64_t at = 0; at < print.bytes; at += int64_t(kReadBytes)) {
        block.resize(std::size_t(std::min<int64_t>(int64_t(kReadBytes), print.bytes - at)));
        std::string problem;
        if (!s.file->readAt(at, block.data(), block.size(), problem)) return false;
        hash = sample::Fnv1a(block, hash);
    }
    return hash == print.hash;
}

// Whether the files hold the bundled sample data set.
bool IsSample(Source& daily, Source& profiles) {
    return HasFingerprint(daily, sample::kDailyFingerprint) && HasFingerprint(profiles, sample::kProfileFingerprint);
}

}  // namespace

bool ExportTables(const fs::path& dataDir, const fs::path& outDir, const ExportProgress& progress,
                  std::string& why, std::string* aftermath) {
    Source daily{nullptr, dataDir / DailyTable().recordFile};
    Source profiles{nullptr, dataDir / ProfileTable().recordFile};
    std::string problem;
    for (Source* s : {&daily, &profiles}) {
        s->file = DataFile::Open(s->path, problem);
        if (!s->file) return Fail(why, s->path, problem);
    }
    std::error_code error;
    fs::create_directories(outDir, error);
    if (error) return Fail(why, outDir, "cannot be made: " + error.message());

    PackageFacts facts;
    facts.daily.table = &DailyTable();
    facts.profiles.table = &ProfileTable();
    const int64_t profileRecords = profiles.file->size() / ProfileTable().recordSize;
    const int64_t total = daily.file->size() + profiles.file->size();
    int64_t done = 0;
    // The three files replace the ones there together, or not at all.
    FileSet files(outDir, {DailyTable().csvName, ProfileTable().csvName, "datapackage.json"});
    const auto failed = [&] {
        if (aftermath) *aftermath = files.aftermath();
        else why += "; " + files.aftermath();
        return false;
    };
    if (!ExportTable(daily, files, 0, profileRecords, done, total, progress, facts.daily, why) ||
        !ExportTable(profiles, files, 1, 0, done, total, progress, facts.profiles, why))
        return failed();
    facts.synthetic = IsSample(daily, profiles);

    const std::string descriptor = PackageDescriptor(facts);
    if (!files.stage(2, why)) return failed();
    if (!files.file(2).write(descriptor)) {
        Fail(why, files.file(2).path(), "cannot be written to its end (is the disk full?)");
        return failed();
    }
    if (!files.file(2).finish(why) || !files.commit(true, why)) return failed();
    return true;
}

}  // namespace table
