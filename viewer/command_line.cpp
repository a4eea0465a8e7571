/*
 * Turns the viewer's arguments into options, or into a message and an exit status.
 * StartFromCommandLine passes ParseViewerOptions to the start-up code the programs share; the
 * parser applies kViewerRules first and then checks what the rules cannot express, the range of
 * the scale and the options that exclude each other. The data directory is entered last, and only
 * for a run that goes on.
 */
#include "command_line.h"

#include <charconv>

#include "command_line_reader.h"

namespace {

// The flag says whether an option takes a value: --scale is asked for its value below,
// --fullscreen only for its presence.
constexpr OptionRule kViewerRules[] = {kDataOption, {"--scale", true}, {"--fullscreen", false}};

std::optional<int> ScaleValue(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "2x" yields 2 but leaves end
    // before the x and is refused. "+2" fails because from_chars takes no plus sign, and a number
    // too large for int is reported through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxScale)
        return std::nullopt;
    return value;
}

ProgramTexts ViewerTexts() { return {"drelmiks", ViewerUsage(), "Morvenbek lysimeter viewer"}; }

}  // namespace

std::optional<ViewerOptions> ParseViewerOptions(const std::vector<std::string>& args, std::string& why) {
    const auto line = ReadCommandLine(args, kViewerRules, 0, why);
    if (!line) return std::nullopt;
    ViewerOptions options;
    options.help = line->help;
    options.version = line->version;
    options.window.fullscreen = line->has("--fullscreen");
    if (!ReadDataFolder(*line, DataFolderForm::kOption, options.dataDir, why)) return std::nullopt;
    if (const std::string* scale = line->value("--scale")) {
        const auto value = ScaleValue(*scale);
        if (!value) {
            why = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not \"" + *scale + "\"";
            return std::nullopt;
        }
        options.window.scale = *value;
        if (options.window.fullscreen) {
            // Full screen picks its own scale; a second one would be ignored without a word.
            why = "--scale and --fullscreen exclude each other (full screen takes the largest scale that fits)";
            return std::nullopt;
        }
    }
    return options;
}

// Adjacent literals join into one text, which lets the Windows lines drop in between. The limit 4
// is written out here, so it has to change together with kMaxScale.
std::string ViewerUsage() {
    return "usage: drelmiks [--data DIR] [--scale N | --fullscreen]\n"
           "       drelmiks --help | --version\n"
           "Shows the Morvenbek lysimeter observations of 1963-1971 in a 640 x 480 window.\n"
           "\n"
           "  --data DIR     read DRELMIKS.WN1 and DRELMIKS.WN2 from DIR (default: the working\n"
           "                 directory); the files are only read\n"
           "  --scale N      enlarge the window N times, N from 1 to 4: 640N x 480N pixels,\n"
           "                 each picture pixel an N x N block; lowered to the largest scale\n"
           "                 that fits the screen\n"
#ifdef _WIN32
           "                 (default: the display's scale, 2 at 200 %)\n"
#endif
           "  --fullscreen   use the whole desktop, the picture at the largest whole scale\n"
           "                 that fits, centred on black\n"
           "  --help         this text\n"
           "  --version      the program's version\n";
}

std::string ViewerVersion() { return VersionText(ViewerTexts()); }

std::variant<ViewerOptions, int> StartFromCommandLine(const std::vector<std::string>& args, TellUser tell) {
    const ProgramTexts texts = ViewerTexts();
    auto start = ReadProgramOptions<ViewerOptions>(texts, args, ParseViewerOptions, tell);
    const ViewerOptions* options = std::get_if<ViewerOptions>(&start);
    // The data module opens its files in the working directory; --data moves there.
    std::string why;
    // options is null when start already holds an exit status, so nothing is entered after --help
    // or a refusal. A directory that cannot be entered becomes a refusal too.
    if (options && options->dataDir && !EnterDataDirectory(*options->dataDir, why))
        return RefuseCommandLine(texts, why, tell);
    return start;
}
