#pragma once
// How a program starts from its command line, the same in each: --help and --version print
// their text on standard output and end with status 0; a command line that is refused ends
// with kUsageStatus, the reason and the usage on standard error, before any file is opened.
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The exit status of a bad command line, kept apart from the run-time errors' numbers by the
// message that comes with it.
inline constexpr int kUsageStatus = 2;

// How a program tells its user what the command line asked for: `problem` marks a complaint,
// which belongs on standard error.
using TellUser = void (*)(const std::string& text, bool problem);

// Standard output, or standard error for a problem: where a console program tells.
void TellOnStandardStreams(const std::string& text, bool problem);

// What a program says of itself when asked.
struct ProgramTexts {
    std::string_view name;  // as the user types it: "drelmiks-plate"
    std::string usage;      // the --help text
    std::string about;      // one line under the version
};

// "NAME VERSION" and the line about the program: the project's version, one for all programs.
std::string VersionText(const ProgramTexts& program);

// Tells "NAME: WHY" and the usage as a problem, and gives kUsageStatus.
int RefuseCommandLine(const ProgramTexts& program, const std::string& why, TellUser tell);

// The words of the command line after the program's name, as UTF-8. On Windows they are read
// from the system's UTF-16 command line, as `argv` holds them only in the ANSI code page, where
// a Chinese or Greek folder name is lost; elsewhere they are `argv` itself.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Reads the words of the command line after the program's name (ProgramArguments) with `parse`
// (which gives its
// options, with `help` and `version` among them, or nullopt with the reason): the options of a
// run that goes on, or the exit status of one that ends here, after `tell` has been given the
// usage or version (status 0) or the refusal (kUsageStatus).
template <class Options>
std::variant<Options, int> ReadProgramOptions(
    const ProgramTexts& program, const std::vector<std::string>& args,
    std::optional<Options> (*parse)(const std::vector<std::string>& args, std::string& why), TellUser tell) {
    std::string why;
    std::optional<Options> options = parse(args, why);
    if (!options) return RefuseCommandLine(program, why, tell);
    if (options->help || options->version) {
        tell(options->help ? program.usage : VersionText(program), false);
        return 0;
    }
    return std::move(*options);
}

// Makes `dir` the working directory, where a program opens its data files (read-only, as
// always). false with the reason in `why` ("--data DIR: no such folder") when it is no folder
// that can be entered.
bool EnterDataDirectory(const std::string& dir, std::string& why);
