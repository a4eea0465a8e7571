// The viewer in its real window. The command line is read before anything else, so a bad
// option ends the run before the data files are opened or any window appears.
#include <cstdio>
#include <string>
#include <vector>

#include "ProgramContext.h"
#include "command_line.h"
#include "sdl_window.h"

int main(int argc, char** argv) {
    std::string why;
    const auto options = ParseViewerOptions(std::vector<std::string>(argv + 1, argv + argc), why);
    if (!options) {
        std::fprintf(stderr, "drelmiks: %s\n\n%s", why.c_str(), ViewerUsage().c_str());
        return kUsageStatus;
    }
    if (options->help) {
        std::fputs(ViewerUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(ViewerVersion().c_str(), stdout);
        return 0;
    }
    // The data module opens its files in the working directory; --data moves there.
    if (options->dataDir && !EnterDataDirectory(*options->dataDir, why)) {
        std::fprintf(stderr, "drelmiks: %s\n\n%s", why.c_str(), ViewerUsage().c_str());
        return kUsageStatus;
    }
    SdlBackend window(WindowSize{options->scale, options->fullscreen});
    ProgramContext program(window);
    return program.run();
}
