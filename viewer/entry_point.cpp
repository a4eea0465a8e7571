/*
 * Carries a run from its start to its exit status, with one catch around the whole way. The start
 * yields either a status, which ends the run at once, or a backend, which the new ProgramContext
 * takes over.
 */
#include "entry_point.h"

#include <cstdio>
#include <utility>

#include "command_line.h"
#include "runerror.h"

namespace {

// The run-time error of the exception being handled, on standard error; its number. Only inside
// a catch block.
int ReportUnexpectedBeforeRun() {
    // Fetched outside the try, so the plain fallback line still has the number if writing the full
    // report throws.
    const int code = UnexpectedErrorCode();
    try {
        WriteRuntimeError(RuntimeErrorHere(code));
    } catch (...) {
        std::fprintf(stderr, "Runtime error %d\r\n\r\n", code);
    }
    std::fflush(stderr);
    return code;
}

}  // namespace

int RunViewer(const std::function<ViewerStart()>& start, const std::function<void(ProgramContext&)>& prepare) {
    try {
        ViewerStart started = start();
        if (const int* status = std::get_if<int>(&started)) return *status;
        ProgramContext program(std::move(std::get<std::unique_ptr<Backend>>(started)));
        if (prepare) prepare(program);
        return program.runToTheEnd();
    } catch (...) {
        return ReportUnexpectedBeforeRun();
    }
}

int RunViewer(int argc, char** argv, TellUser tell, WindowMaker makeWindow) {
    // Reading the arguments and making the window happen inside the callback, so the other
    // overload's catch covers their exceptions as well.
    return RunViewer([&]() -> ViewerStart {
        const auto options = StartFromCommandLine(ProgramArguments(argc, argv), tell);
        if (const int* status = std::get_if<int>(&options)) return *status;
        return makeWindow(std::get<ViewerOptions>(options).window);
    });
}
