// The viewer in its real window. The command line is read before anything else, so a bad
// option ends the run before the data files are opened or any window appears.
#include <memory>
#include <variant>

#include "ProgramContext.h"
#include "command_line.h"
#include "sdl_window.h"

// Whatever fails before the run exists (reading the command line, making the window's backend)
// ends as a run-time error too.
int main(int argc, char** argv) try {
    const auto start = StartFromCommandLine(ProgramArguments(argc, argv), TellOnStandardStreams);
    if (const int* status = std::get_if<int>(&start)) return *status;
    const auto& options = std::get<ViewerOptions>(start);
    ProgramContext program(std::make_unique<SdlBackend>(options.window));
    return program.runToTheEnd();
} catch (...) {
    return ReportUnexpectedBeforeRun();
}
