// drelmiks-table export [--data DIR] --out DIR
// drelmiks-table import DIR --out DATADIR [--force]
// The record files as tables that spreadsheets and data tools read, and back, byte for byte.
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line_reader.h"
#include "file_set.h"
#include "fields.h"
#include "native_path.h"
#include "program_start.h"
#include "stop_signals.h"
#include "table_export.h"
#include "table_import.h"
#include "written_check.h"

namespace {

namespace fs = std::filesystem;

// Asks about stderr, not stdout, because the progress line is written there; redirected into a
// file it would leave carriage returns.
bool ErrorsGoToTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

// What the command line asks for. When `help` or `version` is set, the remaining fields keep their
// defaults and have not been checked.
struct TableOptions {
    bool help = false;
    bool version = false;
    bool exporting = false;
    std::string tableDir;  // import: where the tables are
    std::string dataDir = ".";
    std::string outDir;
    bool force = false;
};

const ProgramTexts kTexts{
    "drelmiks-table",
    "usage: drelmiks-table export [--data DIR] --out DIR\n"
    "       drelmiks-table import DIR --out DATADIR [--force]\n"
    "       drelmiks-table --help | --version\n"
    "Writes DRELMIKS.WN1 and DRELMIKS.WN2 as tables that spreadsheets and data tools read, and\n"
    "the tables back as the same files, byte for byte.\n"
    "\n"
    "export writes daily.csv (one row per day), profiles.csv (one row per tube and sampling) and\n"
    "datapackage.json (a Frictionless Tabular Data Package describing every column) into DIR:\n"
    "  --data DIR     read the record files in DIR (default: the working directory); they are\n"
    "                 only read\n"
    "  --out DIR      write the tables into DIR, made when missing; files there are replaced\n"
    "\n"
    "import reads daily.csv, profiles.csv and datapackage.json from DIR and writes the record\n"
    "files into DATADIR, then checks them as drelmiks-check does and prints its findings. A\n"
    "table it refuses ends with status 2, its line, its column and what was expected, and\n"
    "nothing is written:\n"
    "  --out DATADIR  write DRELMIKS.WN1 and DRELMIKS.WN2 into DATADIR, made when missing\n"
    "  --force        replace record files that are there already\n"
    "\n"
    "  --help         this text\n"
    "  --version      the program's version\n"
    "Exit status 0: done; 2: the command line, a file or a table is refused.\n",
    "Morvenbek lysimeter data as tables"};

// Checks in a fixed order: the command word, what does not belong to that command, --out, then the
// data folder. The first misfit puts its reason in `why` and ends with nothing, so a returned
// value has a command and a folder to write to, unless it asks for help or the version.
std::optional<TableOptions> ParseTableOptions(const std::vector<std::string>& args, std::string& why) {
    static constexpr OptionRule kRules[] = {kDataOption, {"--out", true}, {"--force", false}};
    const auto line = ReadCommandLine(args, kRules, 2, why);
    if (!line) return std::nullopt;
    TableOptions options;
    options.help = line->help;
    options.version = line->version;
    // Has to come before the command checks, or --help alone would be refused for naming no
    // command.
    if (options.help || options.version) return options;
    const std::vector<std::string>& words = line->arguments;
    if (words.empty() || (words[0] != "export" && words[0] != "import")) {
        why = words.empty() ? "say export or import" : "\"" + words[0] + "\" is no command; say export or import";
        return std::nullopt;
    }
    options.exporting = words[0] == "export";
    if (options.exporting && (words.size() > 1 || line->has("--force"))) {
        // Two misfits share this branch, so the size is tested again to pick the message; that
        // test also guards words[1].
        why = words.size() > 1 ? "export takes no folder but --data DIR: \"" + words[1] + "\""
                               : "--force belongs to import";
        return std::nullopt;
    }
    if (!options.exporting && (words.size() < 2 || line->has("--data"))) {
        why = words.size() < 2 ? "import needs the folder of the tables: import DIR --out DATADIR"
                               : "import reads the tables from its folder, not --data";
        return std::nullopt;
    }
    const std::string* out = line->value("--out");
    if (!out || out->empty()) {
        why = "--out needs a folder";
        return std::nullopt;
    }
    options.outDir = *out;
    // Stays empty when --data is not given, and `dataDir` then keeps its default, the working
    // directory. An import has been refused above if it came with --data.
    std::optional<std::string> data;
    if (!ReadDataFolder(*line, DataFolderForm::kOption, data, why)) return std::nullopt;
    if (data) options.dataDir = *data;
    if (!options.exporting) options.tableDir = words[1];
    options.force = line->has("--force");
    // An empty argument still counts as a word and passes the size test above, so it needs a check
    // of its own.
    if (!options.exporting && options.tableDir.empty()) {
        why = "import needs the folder of the tables, not an empty name";
        return std::nullopt;
    }
    return options;
}

// Progress on a terminal, once the export has taken a second; nothing otherwise.
class TerminalProgress {
public:
    void operator()(int64_t done, int64_t total) {
        // A total of zero or less is turned away here, before it can become the divisor below.
        if (!terminal_ || total <= 0) return;
        const int percent = int(done * 100 / total);
        // Only a new percentage is printed, and none in the first second: 150 of 400 gives 37, and
        // 151 of 400 gives 37 again and prints nothing.
        if (percent == shown_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
        shown_ = percent;
        std::fprintf(stderr, "\rdrelmiks-table: %3d %%", percent);
        std::fflush(stderr);
    }
    ~TerminalProgress() {
        // Ends the line that the carriage returns kept rewriting; when no percentage was shown
        // there is no line to end.
        if (shown_ >= 0) std::fputc('\n', stderr);
    }

private:
    bool terminal_ = ErrorsGoToTerminal();
    // The second of silence counts from construction, so the object is made right before the
    // export begins.
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    // -1 stands for nothing shown yet; it differs from each real percentage, 0 included.
    int shown_ = -1;
};

int Refuse(const std::string& why) {
    std::fprintf(stderr, "drelmiks-table: %s\n", why.c_str());
    return kUsageStatus;
}

// After SIGINT or SIGTERM: what the folder holds, and the status a shell gives a program the
// signal ended.
int Stopped(int signal, const std::string& aftermath) {
    std::fprintf(stderr, "drelmiks-table: interrupted by %s; %s\n", table::StopSignalName(signal), aftermath.c_str());
    // SIGINT, signal 2, gives 130, and SIGTERM, signal 15, gives 143.
    return 128 + signal;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = ReadProgramOptions<TableOptions>(kTexts, ProgramArguments(argc, argv), ParseTableOptions, TellOnStandardStreams);
    // An int in the variant ends the run with that status; the options are taken out only once it
    // is ruled out.
    if (const int* status = std::get_if<int>(&start)) return *status;
    const TableOptions& options = std::get<TableOptions>(start);
    std::string why, told;
    // A replacement a killed run left in the folder is undone before anything else is done.
    if (!table::RecoverFolder(PathFromUtf8(options.outDir), told, why)) return Refuse(why);
    if (!told.empty()) std::fprintf(stderr, "drelmiks-table: %s\n", told.c_str());
    // Stop signals are caught from here until ReleaseStopSignals, around the export or import
    // alone; the recovery above runs before that.
    table::CatchStopSignals();
    if (options.exporting) {
        TerminalProgress progress;
        std::string aftermath;
        // std::ref keeps a single progress object at work: a copy would have its own `shown_`, and
        // its destructor would end the line a second time.
        const bool done = table::ExportTables(PathFromUtf8(options.dataDir), PathFromUtf8(options.outDir),
                                              std::ref(progress), why, &aftermath);
        table::ReleaseStopSignals();
        // The signal is asked for before `done`, so an interrupted run ends with 128 plus the
        // signal and not with the status of a refusal. `done` can still be true here, when the
        // signal came too late to stop the export.
        if (const int signal = table::StopSignal())
            return Stopped(signal, done ? "the new tables were in place already"
                                        : aftermath.empty() ? "nothing was written" : aftermath);
        // A data file that cannot be read stops the export before it makes any file.
        return done ? 0 : Refuse(aftermath.empty() ? why : why + "; " + aftermath);
    }
    table::ImportResult result;
    table::WrittenCheck check;  // the new files, checked as drelmiks-check checks them
    const bool done = table::ImportTables(PathFromUtf8(options.tableDir), PathFromUtf8(options.outDir), options.force,
                                          result, why, &check);
    table::ReleaseStopSignals();
    // As for the export, the signal goes before `done`; `aftermath` tells what the folder holds
    // when the import did not finish.
    if (const int signal = table::StopSignal())
        return Stopped(signal, done ? "the new record files were in place already" : result.aftermath);
    if (!done) return Refuse(why + "; " + result.aftermath);
    const fs::path out = PathFromUtf8(options.outDir);
    // The casts make the counts match %lld on platforms where int64_t is a long.
    std::printf("wrote %s (%lld records) and %s (%lld records)\n", Utf8FromPath(out / fields::kDailyFileName).c_str(),
                (long long)result.dailyRecords, Utf8FromPath(out / fields::kProfileFileName).c_str(),
                (long long)result.profileRecords);
    const auto noteCount = [](const char* csv, int64_t rows, int64_t described) {
        // A negative `described` means there is no count to compare with. With 3650 rows and 3652
        // described the note is printed, but it does not change the exit status.
        if (described >= 0 && described != rows)
            std::printf("note: %s has %lld rows, where datapackage.json says the export wrote %lld\n", csv,
                        (long long)rows, (long long)described);
    };
    noteCount("daily.csv", result.dailyRecords, result.dailyDescribed);
    noteCount("profiles.csv", result.profileRecords, result.profileDescribed);
    // The findings are only printed: the files are in place by now, so the status is 0 whatever
    // the check says.
    for (const std::string& line : check.lines(out)) std::printf("%s\n", line.c_str());
    return 0;
}
