/*
 * Sets up one run, gives the modules its state through Program(), and turns failures into an exit
 * status. run() opens the data before the main sequence and handles only run-time errors and a
 * missing window. runToTheEnd() wraps it and reports whatever else escapes.
 */
#include "ProgramContext.h"

#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "DRELMIKS.h"
#include "UNTGRAPHICS.h"
#include "UNTVOCH0.h"
#include "UNTVOCH1.h"
#include "WinGraph.h"

ProgramContext::ProgramContext(std::unique_ptr<Backend> backend) : PlatformContext(std::move(backend)) {
    // Set in the body because the base, which has keys, is constructed before guide_.
    keys.guide = &guide_;
}

ProgramState& Program() {
    assert(dynamic_cast<ProgramContext*>(&CurrentPlatform()) != nullptr &&
           "the current run was made for the screen alone: make a ProgramContext to run a module");
    // With NDEBUG the assert is gone and this cast checks nothing, so the current context must be
    // a ProgramContext.
    return static_cast<ProgramContext&>(CurrentPlatform()).state;
}

BarWaitScope::BarWaitScope(const BarWait& wait) { Program().waiting = wait; }

// Resets to no bar rather than the previous wait, so scopes must not nest.
BarWaitScope::~BarWaitScope() { Program().waiting = {}; }

int ProgramContext::run() {
    try {
        openData();
        DRELMIKS::MainSequence();
        closeWindow();  // the run ends: the window goes, the status is 0
    } catch (const RuntimeError& error) {
        return reportRuntimeError(error);
    } catch (const NoWindowError& error) {
        std::fprintf(stderr, "drelmiks: no window can be opened: %s\n", error.what());
        return 1;
    }
    return 0;
}

int UnexpectedErrorCode() {
    try {
        // Rethrows the exception in flight to sort it by type; with none, std::terminate would be
        // called.
        throw;
    } catch (const std::bad_alloc&) {
        return kErrorHeapOverflow;
    } catch (...) {
        return kErrorUnhandledException;
    }
}

int ProgramContext::runToTheEnd() {
    int code = 0;
    try {
        return run();
    } catch (...) {
        code = UnexpectedErrorCode();
    }
    // Shown after the handler has ended, so whatever the failed work held is released first.
    try {
        return reportRuntimeError(RuntimeErrorHere(code));
    } catch (...) {
        // Even the display failed: the number still reaches standard error and the status.
        std::fprintf(stderr, "Runtime error %d\r\n\r\n", code);
        return code;
    }
}

void ProgramContext::openData() { UNTVOCH0::UNTVOCH0_INIT(); }

void ProgramContext::openWindow() { UNTGRAPHICS::GRHAALDRIVER(); }

void ProgramContext::enterViewer(int16_t language) {
    SetTextStyle(DRELMIKS::FNT, 0, 2);
    UNTGRAPHICS::GRKLEUR(Yellow);
    UNTVOCH1::BIJSCHRIFT(language);
}
