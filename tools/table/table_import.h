#pragma once
// drelmiks-table import: daily.csv and profiles.csv (with datapackage.json where the export left
// bytes there) back into DRELMIKS.WN1 and DRELMIKS.WN2.
#include <filesystem>
#include <string>

namespace table {

struct ImportResult {
    int64_t dailyRecords = 0;
    int64_t profileRecords = 0;
};

// Reads the tables in `tableDir` and writes the two record files into `dataDir` (made when
// missing). Files are written under temporary names and renamed into place when both are
// complete; existing ones are replaced only when `replace` is set. False with the reason in
// `why` (the file, line, column and what was expected) when a table is refused or a file cannot
// be read or written: then no file is left behind.
bool ImportTables(const std::filesystem::path& tableDir, const std::filesystem::path& dataDir, bool replace,
                  ImportResult& result, std::string& why);

}  // namespace table
