// drelmiks-sample DIR: writes the synthetic DRELMIKS.WN1 and DRELMIKS.WN2 into DIR.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "command_line_reader.h"
#include "fields.h"
#include "program_start.h"
#include "sample_data.h"

namespace {

struct SampleOptions {
    std::string outDir;
    bool help = false;
    bool version = false;
};

const ProgramTexts kTexts{
    "drelmiks-sample",
    "usage: drelmiks-sample DIR\n"
    "       drelmiks-sample --help | --version\n"
    "Writes the synthetic data set, DRELMIKS.WN1 and DRELMIKS.WN2, into DIR (made if need be).\n"
    "\n"
    "  --help         this text\n"
    "  --version      the program's version\n",
    "Morvenbek lysimeter sample data writer"};

std::optional<SampleOptions> ParseSampleOptions(const std::vector<std::string>& args, std::string& why) {
    const auto line = ReadCommandLine(args, {}, 1, why);
    if (!line) return std::nullopt;
    SampleOptions options;
    options.help = line->help;
    options.version = line->version;
    // An empty argument counts as a missing folder, but a request for help or the version needs
    // none.
    if (!options.help && !options.version && (line->arguments.empty() || line->arguments.front().empty())) {
        why = "the folder to write to is missing";
        return std::nullopt;
    }
    // Under --help or --version the list may be empty, and front() on an empty vector is
    // undefined.
    if (!line->arguments.empty()) options.outDir = line->arguments.front();
    return options;
}

bool Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the test pushes out the buffered bytes, so a full disk is noticed here. A
    // failed open also leaves the stream in a failed state, so the one test covers opening,
    // writing and closing.
    out.close();
    if (out) return true;
    std::fprintf(stderr, "drelmiks-sample: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const auto start = ReadProgramOptions<SampleOptions>(kTexts, ProgramArguments(argc, argv), ParseSampleOptions, TellOnStandardStreams);
    if (const int* status = std::get_if<int>(&start)) return *status;
    const std::filesystem::path dir = std::get<SampleOptions>(start).outDir;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A folder that already exists is no error, though create_directories then returns false, so
    // the error code is tested and not the result.
    if (ec) {
        std::fprintf(stderr, "drelmiks-sample: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const SampleDataSet set = MakeSampleDataSet();
    // If the daily file fails, the profile file is not tried; if only the second fails, the first
    // stays on disk.
    return Write(dir / fields::kDailyFileName, set.daily) && Write(dir / fields::kProfileFileName, set.profiles)
               ? 0
               : 1;
}
