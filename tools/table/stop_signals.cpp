/*
 * Turns SIGINT and SIGTERM into a flag that callers poll, until the default actions are restored.
 */
#include "stop_signals.h"

#include <csignal>

namespace table {
namespace {

volatile std::sig_atomic_t caught = 0;

// A second signal overwrites the first.
extern "C" void Catch(int signal) { caught = signal; }

}  // namespace

void CatchStopSignals() {
    std::signal(SIGINT, Catch);
    std::signal(SIGTERM, Catch);
}

void ReleaseStopSignals() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

int StopSignal() { return caught; }

// Any value but SIGINT, even 0, gives SIGTERM.
const char* StopSignalName(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

}  // namespace table
