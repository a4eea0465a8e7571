#pragma once
// One run of the program: it owns everything the run holds (the platform context with its
// backend, picture, drawing state and key reader; the modules' variables with the data files,
// the cursor and the captions) and is the one place where a run is set up and ended. The
// viewer, the tools, the fuzzer, the benchmarks and the tests all run the program through it.
//
// A context is current from when it is made until it ends or another is made; when it ends,
// its files are released, its window closes and the youngest context still alive is current
// again.
#include <cstdint>

#include "PlatformContext.h"
#include "ProgramState.h"

class ProgramContext {
public:
    explicit ProgramContext(Backend& backend);
    ProgramContext(const ProgramContext&) = delete;
    ProgramContext& operator=(const ProgramContext&) = delete;

    // The whole run: the data module's start-up, then the main sequence. Returns the exit
    // status: 0, or after the run-time error display, the error's number. A window that
    // cannot be opened at all is status 1, with the reason on standard error.
    int run();

    // Steps of the start-up, for callers that run part of the program (tools, tests, benchmarks):
    // the data module's start-up (opens both files; a run-time error propagates);
    void openData();
    // the window, as the main sequence opens it;
    void openWindow();
    // the state the language screen leaves for the viewer: text size 2, solid Yellow fill,
    // the captions of `language` (1 Dutch, 2 English, 3 German).
    void enterViewer(int16_t language);

    // The run-time error display of this run's window (see PlatformContext).
    int reportRuntimeError(const RuntimeError& error) { return platform.reportRuntimeError(error); }

    // Made in this order and ended in the reverse: the files close before the window.
    PlatformContext platform;
    ProgramState state;
};
