#pragma once
// The viewer's command line. Plain C++ without any window system, so every build of the viewer
// (desktop, Windows, browser) reads the same options; what an option does is the caller's.
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct ViewerOptions {
    std::optional<std::string> dataDir{};  // where DRELMIKS.WN1 and .WN2 are; none: the working directory
    int scale = 1;                       // 1..4 window pixels per picture pixel, each way
    bool fullscreen = false;
    bool help = false;
    bool version = false;
};

inline constexpr int kMaxScale = 4;
// The exit status of a bad command line, kept apart from the run-time errors' numbers by the
// message that comes with it.
inline constexpr int kUsageStatus = 2;

// The options in `args` (without the program name). Options take their value as the next
// argument or after "=" ("--scale 2", "--scale=2"). nullopt with the reason in `why` for an
// unknown option, a missing or bad value, an option given twice, or --scale with --fullscreen.
std::optional<ViewerOptions> ParseViewerOptions(const std::vector<std::string>& args, std::string& why);

std::string ViewerUsage();
// "drelmiks VERSION" and a line on what the program is.
std::string ViewerVersion();

// Makes `dir` the working directory, where the data module opens its files (read-only, as
// always). false with the reason in `why` when it is no folder that can be entered.
bool EnterDataDirectory(const std::string& dir, std::string& why);

// How a program tells its user what the command line asked for: `problem` marks a complaint,
// which belongs on standard error.
using TellUser = void (*)(const std::string& text, bool problem);

// The command line of a run, read before anything else: the options of a run that goes on (with
// --data entered), or the exit status of one that ends here, after `tell` has been given the text:
// the usage or version (status 0), or the reason and the usage (kUsageStatus).
std::variant<ViewerOptions, int> StartFromCommandLine(int argc, char** argv, TellUser tell);
