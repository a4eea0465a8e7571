#include "bell.h"

#include <windows.h>

#include <cstdio>

void RingBell() {
    // A program of the Windows subsystem often has no standard output at all; it then beeps
    // the system's way instead. A standard output that fails the write gives no signal.
    std::fflush(stdout);
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (output == nullptr || output == INVALID_HANDLE_VALUE) {
        MessageBeep(MB_OK);
        return;
    }
    DWORD written = 0;
    WriteFile(output, "\a", 1, &written, nullptr);
}
