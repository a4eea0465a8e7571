#pragma once
// One run of the program: the screen's run (PlatformContext.h: the backend it owns, the picture
// with its painter, the key reader), extended with the modules' variables (the data files, the
// cursor, the captions). It is the one place where a run is set up and ended; the viewer, the
// tools, the fuzzer, the benchmarks and the tests all run the program through it. Being a
// PlatformContext, it is current as that class says, and Program() is the state of that same
// current run: there is no second registry to drift apart from the first.
//
// When a run ends, its files are released, then its window closes.
#include <cstdint>
#include <memory>

#include "PlatformContext.h"
#include "ProgramState.h"
#include "program_guide.h"

class ProgramContext : public PlatformContext {
public:
    explicit ProgramContext(std::unique_ptr<Backend> backend);

    // The whole run: the data module's start-up, then the main sequence. Returns the exit
    // status: 0, or after the run-time error display, the error's number. A window that
    // cannot be opened at all is status 1, with the reason on standard error. Other
    // exceptions pass through (a headless caller may expect its key script to run out).
    int run();
    // The whole run as the program's entry points make it: run(), and an exception that run()
    // lets through ends in the run-time error display as well, never in std::terminate:
    // 203 for an allocation that failed, 217 for anything else.
    int runToTheEnd();

    // Steps of the start-up, for callers that run part of the program (tools, tests, benchmarks):
    // the data module's start-up (opens both files; a run-time error propagates);
    void openData();
    // the window, as the main sequence opens it;
    void openWindow();
    // the state the language screen leaves for the viewer: text size 2, solid Yellow fill,
    // the captions of `language` (1 Dutch, 2 English, 3 German).
    void enterViewer(int16_t language);

    // The run follows `link` by its own keys, one per key wait, until the link's plate is shown
    // (plate_link.h); presses count again once it is there.
    void follow(const PlateLink& link) { guide_.follow(link); }

    // Ended before the screen's run: the files close before the window.
    ProgramState state;

private:
    // What presses on the picture mean; the key reader asks it at every key wait.
    ProgramGuide guide_{state};
};

// The run-time error number of the exception being handled: 203 for an allocation that failed,
// 217 for anything else. Only inside a catch block.
int UnexpectedErrorCode();
