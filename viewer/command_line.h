#pragma once
// The viewer's command line. Plain C++ without any window system, so every build of the viewer
// (desktop, Windows, browser) reads the same options; what an option does is the caller's.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "program_start.h"
#include "window_scale.h"

struct ViewerOptions {
    std::optional<std::string> dataDir{};  // where DRELMIKS.WN1 and .WN2 are; none: the working directory
    WindowOptions window{};                // --scale (1 to kMaxScale) or --fullscreen
    bool help = false;
    bool version = false;
};

inline constexpr int kMaxScale = 4;

// The options in `args` (without the program name), read by the rules all the programs share.
// nullopt with the reason in `why` for what those rules refuse, an empty --data, a --scale
// that is no whole number from 1 to kMaxScale, or --scale with --fullscreen.
std::optional<ViewerOptions> ParseViewerOptions(const std::vector<std::string>& args, std::string& why);

std::string ViewerUsage();
// "drelmiks VERSION" and a line on what the program is.
std::string ViewerVersion();

// The command line of a run (ProgramArguments), read before anything else: the options of a run that goes on (with
// --data entered), or the exit status of one that ends here, after `tell` has been given the text:
// the usage or version (status 0), or the reason and the usage (kUsageStatus).
std::variant<ViewerOptions, int> StartFromCommandLine(const std::vector<std::string>& args, TellUser tell);
