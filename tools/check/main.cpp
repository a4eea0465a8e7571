// drelmiks-check [dir]: checks DRELMIKS.WN1 and DRELMIKS.WN2 in dir (default: the working
// directory) and prints one line per finding, the first few of each kind, then how many more of
// each kind there were. Exit status 0 when clean, 1 with findings, 2 when a file is missing or
// cannot be read.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "data_check.h"
#include "data_file.h"
#include "fields.h"

namespace {

int CannotRead(const std::filesystem::path& path, const std::string& problem) {
    std::fprintf(stderr, "drelmiks-check: %s: %s\n", path.c_str(), problem.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: drelmiks-check [dir]\n");
        return 2;
    }
    const std::filesystem::path dir = argc == 2 ? argv[1] : ".";
    std::string problem;
    const std::unique_ptr<DataFile> daily = DataFile::Open(dir / fields::kDailyFileName, problem);
    if (!daily) return CannotRead(dir / fields::kDailyFileName, problem);
    const std::unique_ptr<DataFile> profiles = DataFile::Open(dir / fields::kProfileFileName, problem);
    if (!profiles) return CannotRead(dir / fields::kProfileFileName, problem);

    const CheckOptions options;
    const CheckResult result = CheckDataSet(
        *daily, *profiles,
        [](const Finding& f) {
            std::fputs(FormatFinding(f).c_str(), stdout);
            std::fputc('\n', stdout);
        },
        options);
    for (const std::string& line : FormatUnlisted(result.found, options.listPerKind))
        std::printf("%s\n", line.c_str());
    if (result.unreadFile) return CannotRead(dir / result.unreadFile, result.readProblem);
    return result.total() == 0 ? 0 : 1;
}
