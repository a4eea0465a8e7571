#pragma once
// drelmiks-table import: daily.csv and profiles.csv (with datapackage.json where the export left
// bytes there) back into DRELMIKS.WN1 and DRELMIKS.WN2.
#include <cstdint>
#include <filesystem>
#include <string>

namespace table {

class WrittenCheck;

struct ImportResult {
    int64_t dailyRecords = 0;
    int64_t profileRecords = 0;
    // The records datapackage.json says the export found; -1 where it says nothing. Rows added
    // or removed since are no fault, but worth a word.
    int64_t dailyDescribed = -1;
    int64_t profileDescribed = -1;
    // After a failure, what the data folder holds: "nothing was written", that the old files
    // are back, or that a journal is left for the next run to undo the replacement.
    std::string aftermath = "nothing was written";
};

// Reads the tables in `tableDir` and writes the two record files into `dataDir` (made when
// missing), both or neither (file_set.h); existing ones are replaced only when `replace` is set.
// The inputs are opened first, and one that is no regular file (a folder, a named pipe) is refused
// before anything is made. False with the reason in `why` (the file, line, column and what was
// expected) when a table is refused or a file cannot be read or written, with what the folder then
// holds in `result.aftermath`: the old files, and no file of the import's own left behind.
// A `check` is told of the record files as they are written.
bool ImportTables(const std::filesystem::path& tableDir, const std::filesystem::path& dataDir, bool replace,
                  ImportResult& result, std::string& why, WrittenCheck* check = nullptr);

}  // namespace table
