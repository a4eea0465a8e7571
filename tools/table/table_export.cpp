#include "table_export.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <vector>

#include "csv.h"
#include "data_file.h"
#include "datapackage.h"
#include "file_closer.h"
#include "record_table.h"
#include "row_codec.h"
#include "sample_data.h"

namespace table {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kReadBytes = 1 << 20;
constexpr std::size_t kWriteBytes = 1 << 20;

struct Source {
    std::unique_ptr<DataFile> file;
    fs::path path;
};

bool Fail(std::string& why, const fs::path& path, const std::string& problem) {
    why = path.string() + ": " + problem;
    return false;
}

// Marks the key columns of a row (its CSV text, where the key cells are plain numbers) whose
// value is no record of the other table.
void CheckKeys(std::string_view row, const std::vector<int>& keys, int64_t otherRecords, std::vector<bool>& resolves) {
    std::size_t k = 0;
    int column = 0;
    for (std::size_t at = 0; at <= row.size() && k < keys.size(); ++column) {
        std::size_t from = at;
        if (at < row.size() && row[at] == '"') {  // a quoted text cell: its commas are its own
            do from = row.find('"', from + 1);
            while (from != std::string_view::npos && from + 1 < row.size() && row[++from] == '"');
        }
        std::size_t end = from == std::string_view::npos ? row.size() : row.find(',', from);
        if (end == std::string_view::npos) end = row.size();
        if (column == keys[k]) {
            int64_t value = -1;
            std::from_chars(row.data() + at, row.data() + end, value);
            if (end > at && (value < 0 || value >= otherRecords)) resolves[k] = false;
            ++k;
        }
        at = end + 1;
    }
}

// Writes one table; with `raw` false it stops at the first record that needs raw_fields and
// tells so in facts.raw, for the caller to write the table again with the column.
bool WriteTable(Source& source, const fs::path& csvPath, bool raw, int64_t otherRecords, int64_t& doneBytes,
                int64_t totalBytes, const ExportProgress& progress, TableFacts& facts, std::string& why) {
    const RecordTable& t = *facts.table;
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(csvPath.string().c_str(), "wb"));
    if (!out) return Fail(why, csvPath, "cannot be written");

    const int64_t size = source.file->size();
    const int64_t records = size / t.recordSize;
    facts.records = records;
    facts.raw = raw;

    // The pointer columns, whose values may all lead to records of the other table.
    std::vector<int> keys;
    for (std::size_t c = 0; c < t.columns.size(); ++c)
        if (t.columns[c].name.rfind("profile_record", 0) == 0) keys.push_back(int(c));
    std::vector<bool> resolves(keys.size(), true);

    std::string text;
    for (std::size_t c = 0; c < t.columns.size(); ++c) AppendCsvCell(text, t.columns[c].name, c == 0);
    if (raw) AppendCsvCell(text, kRawColumn, false);
    text += '\n';

    std::string block;
    std::string rawText;
    const int64_t perBlock = int64_t(kReadBytes) / t.recordSize;
    for (int64_t first = 0; first < records; first += perBlock) {
        const int64_t count = std::min(perBlock, records - first);
        block.resize(std::size_t(count * t.recordSize));
        std::string problem;
        if (!source.file->readAt(first * t.recordSize, block.data(), block.size(), problem))
            return Fail(why, source.path, problem);
        for (int64_t r = 0; r < count; ++r) {
            const std::string_view record(block.data() + r * t.recordSize, std::size_t(t.recordSize));
            const std::size_t rowStart = text.size();
            AppendRecordRow(t, record, first + r, text, rawText);
            if (!rawText.empty() && !raw) {
                facts.raw = true;
                return true;
            }
            if (!keys.empty()) CheckKeys(std::string_view(text).substr(rowStart), keys, otherRecords, resolves);
            if (raw) AppendCsvCell(text, rawText, false);
            text += '\n';
        }
        if (text.size() >= kWriteBytes) {
            if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size())
                return Fail(why, csvPath, "cannot be written to its end");
            text.clear();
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
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() || std::fflush(out.get()) != 0)
        return Fail(why, csvPath, "cannot be written to its end");
    if (std::fclose(out.release()) != 0) return Fail(why, csvPath, "cannot be written to its end");
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (resolves[k]) facts.resolvedKeys.push_back(keys[k]);
    return true;
}

bool ExportTable(Source& source, const fs::path& outDir, int64_t otherRecords, int64_t& doneBytes,
                 int64_t totalBytes, const ExportProgress& progress, TableFacts& facts, std::string& why) {
    const fs::path csvPath = outDir / facts.table->csvName;
    const int64_t start = doneBytes;
    if (!WriteTable(source, csvPath, false, otherRecords, doneBytes, totalBytes, progress, facts, why)) return false;
    if (!facts.raw) return true;
    // A record needs raw_fields: the table is written again, with the column.
    doneBytes = start;
    return WriteTable(source, csvPath, true, otherRecords, doneBytes, totalBytes, progress, facts, why);
}

// Whether the files hold the bundled sample data set, byte for byte.
bool IsSample(Source& daily, Source& profiles) {
    const SampleDataSet sample = MakeSampleDataSet();
    const auto same = [](Source& s, const std::string& bytes) {
        if (s.file->size() != int64_t(bytes.size())) return false;
        std::string held(bytes.size(), '\0');
        std::string problem;
        return s.file->readAt(0, held.data(), held.size(), problem) && held == bytes;
    };
    return daily.file->size() == int64_t(sample.daily.size()) && same(daily, sample.daily) &&
           same(profiles, sample.profiles);
}

}  // namespace

bool ExportTables(const fs::path& dataDir, const fs::path& outDir, const ExportProgress& progress,
                  std::string& why) {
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
    if (!ExportTable(daily, outDir, profileRecords, done, total, progress, facts.daily, why) ||
        !ExportTable(profiles, outDir, 0, done, total, progress, facts.profiles, why))
        return false;
    facts.synthetic = IsSample(daily, profiles);

    const fs::path packagePath = outDir / "datapackage.json";
    const std::string descriptor = PackageDescriptor(facts);
    std::unique_ptr<std::FILE, FileCloser> out(std::fopen(packagePath.string().c_str(), "wb"));
    if (!out || std::fwrite(descriptor.data(), 1, descriptor.size(), out.get()) != descriptor.size() ||
        std::fclose(out.release()) != 0)
        return Fail(why, packagePath, "cannot be written");
    return true;
}

}  // namespace table
