#include "command_line.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#ifndef DRELMIKS_VERSION
#define DRELMIKS_VERSION "unknown"
#endif

namespace {

bool TakesValue(const std::string& name) { return name == "--data" || name == "--scale"; }
bool IsFlag(const std::string& name) {
    return name == "--fullscreen" || name == "--help" || name == "-h" || name == "--version";
}

std::optional<int> ScaleValue(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxScale)
        return std::nullopt;
    return value;
}

}  // namespace

std::optional<ViewerOptions> ParseViewerOptions(const std::vector<std::string>& args, std::string& why) {
    ViewerOptions options;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        if (!TakesValue(name) && !IsFlag(name)) {
            why = name.starts_with("-") ? "unknown option " + name : "unexpected argument \"" + args[i] + "\"";
            return std::nullopt;
        }
        if (IsFlag(name) && value) {
            why = name + " takes no value";
            return std::nullopt;
        }
        const std::string canonical = name == "-h" ? "--help" : name;
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) {
            why = canonical + " is given twice";
            return std::nullopt;
        }
        seen.push_back(canonical);
        if (TakesValue(name) && !value) {
            if (i + 1 >= args.size()) {
                why = name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (name == "--data") {
            if (value->empty()) {
                why = "--data needs a folder, not an empty name";
                return std::nullopt;
            }
            options.dataDir = *value;
        } else if (name == "--scale") {
            const auto scale = ScaleValue(*value);
            if (!scale) {
                why = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not \"" + *value + "\"";
                return std::nullopt;
            }
            options.scale = *scale;
        } else if (name == "--fullscreen") {
            options.fullscreen = true;
        } else if (canonical == "--help") {
            options.help = true;
        } else {
            options.version = true;
        }
    }
    const bool scaleGiven = std::find(seen.begin(), seen.end(), "--scale") != seen.end();
    if (options.fullscreen && scaleGiven) {
        // Full screen picks its own scale; a second one would be ignored without a word.
        why = "--scale and --fullscreen exclude each other (full screen takes the largest scale that fits)";
        return std::nullopt;
    }
    return options;
}

std::string ViewerUsage() {
    return "usage: drelmiks [--data DIR] [--scale N | --fullscreen]\n"
           "       drelmiks --help | --version\n"
           "Shows the Morvenbek lysimeter observations of 1963-1971 in a 640 x 480 window.\n"
           "\n"
           "  --data DIR     read DRELMIKS.WN1 and DRELMIKS.WN2 from DIR (default: the working\n"
           "                 directory); the files are only read\n"
           "  --scale N      enlarge the window N times, N from 1 to 4: 640N x 480N pixels,\n"
           "                 each picture pixel an N x N block\n"
           "  --fullscreen   use the whole desktop, the picture at the largest whole scale\n"
           "                 that fits, centred on black\n"
           "  --help         this text\n"
           "  --version      the program's version\n";
}

std::string ViewerVersion() {
    return std::string("drelmiks ") + DRELMIKS_VERSION + "\nMorvenbek lysimeter viewer\n";
}

bool EnterDataDirectory(const std::string& dir, std::string& why) {
    std::error_code error;
    const auto status = std::filesystem::status(dir, error);
    if (!std::filesystem::is_directory(status)) {
        const bool missing = status.type() == std::filesystem::file_type::not_found;
        why = "--data " + dir + ": " + (missing ? "no such folder" : error ? error.message() : "not a folder");
        return false;
    }
    std::filesystem::current_path(dir, error);
    if (error) {
        why = "--data " + dir + ": " + error.message();
        return false;
    }
    return true;
}

std::variant<ViewerOptions, int> StartFromCommandLine(int argc, char** argv, TellUser tell) {
    std::string why;
    const auto options = ParseViewerOptions(std::vector<std::string>(argv + 1, argv + argc), why);
    if (!options) {
        tell("drelmiks: " + why + "\n\n" + ViewerUsage(), true);
        return kUsageStatus;
    }
    if (options->help || options->version) {
        tell(options->help ? ViewerUsage() : ViewerVersion(), false);
        return 0;
    }
    // The data module opens its files in the working directory; --data moves there.
    if (options->dataDir && !EnterDataDirectory(*options->dataDir, why)) {
        tell("drelmiks: " + why + "\n\n" + ViewerUsage(), true);
        return kUsageStatus;
    }
    return *options;
}
