// drelmiks-table import on arbitrary tables. Input: two big-endian bytes giving the length of
// daily.csv, its bytes, two bytes for the length of profiles.csv, its bytes, then
// datapackage.json (none when nothing is left). Every import must either be refused, with a
// message that names a file and no record file written, or write record files that the checker
// reads to their end and that come back byte for byte through another export and import.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_input.h"
#include "data_check.h"
#include "data_file.h"
#include "fields.h"
#include "table_export.h"
#include "table_import.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

[[noreturn]] void Report(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

bool NamesAFile(const std::string& why) {
    for (const char* name : {"daily.csv", "profiles.csv", "datapackage.json", fields::kDailyFileName,
                             fields::kProfileFileName})
        if (why.find(name) != std::string::npos) return true;
    return false;
}

// The checker on the written files: it must read both to their end.
void CheckReadsToTheEnd(const fs::path& dir) {
    std::string problem;
    const auto daily = DataFile::Open(dir / fields::kDailyFileName, problem);
    const auto profiles = daily ? DataFile::Open(dir / fields::kProfileFileName, problem) : nullptr;
    if (!daily || !profiles) Report("the imported files cannot be opened: " + problem);
    const CheckResult result = CheckDataSet(*daily, *profiles, [](const Finding&) {});
    if (result.unreadFile) Report(std::string("the checker stopped in ") + result.unreadFile + ": " + result.readProblem);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static std::string dir = (fs::temp_directory_path() / "drelmiks-fuzz-table-XXXXXX").string();
    if (!mkdtemp(dir.data())) std::abort();
    fs::current_path(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* d : {"tables", "data", "again", "back"}) fs::remove_all(d);
    fs::create_directory("tables");
    FuzzInput in(data, size);
    WriteFile("tables/daily.csv", in.take(in.takeLength()));
    WriteFile("tables/profiles.csv", in.take(in.takeLength()));
    const std::string descriptor = in.rest();
    if (!descriptor.empty()) WriteFile("tables/datapackage.json", descriptor);

    table::ImportResult result;
    std::string why;
    if (!table::ImportTables("tables", "data", false, result, why)) {
        if (!NamesAFile(why)) Report("a refusal that names no file: \"" + why + "\"");
        if (fs::exists("data")) Report("a refused import left its folder: " + why);
        return 0;
    }
    const std::string daily = ReadFile("data/" + std::string(fields::kDailyFileName));
    const std::string profiles = ReadFile("data/" + std::string(fields::kProfileFileName));
    if (result.dailyRecords != int64_t(daily.size() / fields::kDailyRecordSize) ||
        result.profileRecords != int64_t(profiles.size() / fields::kProfileRecordSize))
        Report("the counted records are not those of the files written");
    CheckReadsToTheEnd("data");

    if (!table::ExportTables("data", "again", {}, why)) Report("the imported files do not export: " + why);
    table::ImportResult second;
    if (!table::ImportTables("again", "back", false, second, why)) Report("the exported tables do not import: " + why);
    if (ReadFile("back/" + std::string(fields::kDailyFileName)) != daily)
        Report("DRELMIKS.WN1 differs after a second export and import");
    if (ReadFile("back/" + std::string(fields::kProfileFileName)) != profiles)
        Report("DRELMIKS.WN2 differs after a second export and import");
    return 0;
}
