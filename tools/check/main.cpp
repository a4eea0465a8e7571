// drelmiks-check [--data DIR | DIR]: checks DRELMIKS.WN1 and DRELMIKS.WN2 in DIR (default: the
// working directory) and prints one line per finding, the first few of each kind, then how many
// more of each kind there were. Exit status 0 when clean, 1 with findings, 2 when the command
// line is refused or a file is missing or cannot be read. A replacement of the files that
// drelmiks-table did not end is a finding of its own, and then the files are not checked.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line_reader.h"
#include "data_check.h"
#include "data_file.h"
#include "fields.h"
#include "native_path.h"
#include "program_start.h"
#include "replacement_journal.h"

namespace {

struct CheckerOptions {
    std::string dataDir = ".";
    bool help = false;
    bool version = false;
};

const ProgramTexts kTexts{
    "drelmiks-check",
    "usage: drelmiks-check [--data DIR | DIR]\n"
    "       drelmiks-check --help | --version\n"
    "Checks DRELMIKS.WN1 and DRELMIKS.WN2 for damaged places and prints one line for each\n"
    "finding. Exit status 0: nothing found; 1: findings; 2: a file cannot be read, or the\n"
    "command line is refused.\n"
    "\n"
    "  --data DIR     check the files in DIR (default: the working directory); the folder may\n"
    "                 also be given alone, as DIR; the files are only read\n"
    "  --help         this text\n"
    "  --version      the program's version\n",
    "Morvenbek lysimeter data checker"};

// The folder comes with --data, as in the other programs, or alone as it always could.
std::optional<CheckerOptions> ParseCheckerOptions(const std::vector<std::string>& args, std::string& why) {
    static constexpr OptionRule kRules[] = {kDataOption};
    const auto line = ReadCommandLine(args, kRules, 1, why);
    if (!line) return std::nullopt;
    CheckerOptions options{.help = line->help, .version = line->version};
    std::optional<std::string> data;
    if (!ReadDataFolder(*line, DataFolderForm::kOptionOrAlone, data, why)) return std::nullopt;
    if (data) options.dataDir = *data;
    return options;
}

int CannotRead(const std::filesystem::path& path, const std::string& problem) {
    std::fprintf(stderr, "drelmiks-check: %s: %s\n", Utf8FromPath(path).c_str(), problem.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = ReadProgramOptions<CheckerOptions>(kTexts, ProgramArguments(argc, argv), ParseCheckerOptions, TellOnStandardStreams);
    if (const int* status = std::get_if<int>(&start)) return *status;
    const std::filesystem::path dir = PathFromUtf8(std::get<CheckerOptions>(start).dataDir);
    std::string problem;
    // A replacement that drelmiks-table began and did not end leaves a journal: the files may be
    // half old and half new, a pair that never was, so they are not checked as a data set.
    if (replacement::HasJournal(dir)) {
        const auto entries = replacement::ReadJournal(dir, problem);
        Finding f{FindingKind::kReplacementInterrupted, replacement::kJournalName};
        f.problem = entries ? "a replacement of " + replacement::FinalNames(*entries) +
                                  " by drelmiks-table was interrupted; the files may be a mix of old and new "
                                  "ones and are not checked; the next drelmiks-table run into this folder "
                                  "puts the old ones back"
                            : "a replacement by drelmiks-table was interrupted, and its journal cannot be read (" +
                                  problem + "); the files are not checked";
        std::printf("%s\n", FormatFinding(f).c_str());
        return 1;
    }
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
