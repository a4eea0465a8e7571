#pragma once
// Ctrl+C and a TERM while drelmiks-table replaces files: caught, so that the write loops and the
// replacement see them, undo what they began and leave the old files whole before the program
// ends with status 128 + the signal.
namespace table {

void CatchStopSignals();
// The signals end the program at once again; one caught before stays told by StopSignal().
void ReleaseStopSignals();
// The signal caught, or 0.
int StopSignal();
// "SIGINT" or "SIGTERM".
const char* StopSignalName(int signal);

}  // namespace table
