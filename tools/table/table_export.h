#pragma once
// drelmiks-table export: the two record files as daily.csv, profiles.csv and datapackage.json.
#include <filesystem>
#include <functional>
#include <string>

namespace table {

// Told how far the export is: bytes of both record files done, of all.
using ExportProgress = std::function<void(int64_t done, int64_t total)>;

// Writes the three files into `outDir` (made when missing) from the record files in `dataDir`,
// which are only read; the three replace the ones there together or not at all (file_set.h).
// False with the reason in `why` when a file cannot be read or written, followed by what the
// folder then holds ("; nothing was written"), or with that in `aftermath` where one is given.
bool ExportTables(const std::filesystem::path& dataDir, const std::filesystem::path& outDir,
                  const ExportProgress& progress, std::string& why, std::string* aftermath = nullptr);

}  // namespace table
