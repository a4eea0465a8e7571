// The viewer in its real window on Windows. A program of the Windows subsystem starts without
// standard streams unless its starter handed some over; started from a console it borrows that
// console's, so run-time errors and the signal reach the console as they reach a terminal. The
// command line is read before anything else, as on the desktop.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <memory>
#include <string>

#include "entry_point.h"
#include "line_ends.h"
#include "utf16.h"
#include "win32_window.h"

namespace {

bool HasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void BorrowParentConsole() {
    if (HasHandle(STD_OUTPUT_HANDLE) || HasHandle(STD_ERROR_HANDLE)) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    if (std::freopen("CONOUT$", "w", stdout)) SetStdHandle(STD_OUTPUT_HANDLE, HANDLE(_get_osfhandle(_fileno(stdout))));
    if (std::freopen("CONOUT$", "w", stderr)) SetStdHandle(STD_ERROR_HANDLE, HANDLE(_get_osfhandle(_fileno(stderr))));
}

// Text for the user of the command line: on the console where there is one, else in a box, so
// a double-clicked shortcut with a bad option does not end without a word. A folder's name in
// it is UTF-8, as the command line was read.
void Tell(const std::string& text, bool problem) {
    const DWORD which = problem ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    if (!HasHandle(which)) {
        MessageBoxW(nullptr, WideFromUtf8(text).c_str(), L"drelmiks", MB_OK | (problem ? MB_ICONERROR : MB_ICONINFORMATION));
        return;
    }
    const std::string lines = WithWindowsLineEnds(text);  // the streams are binary (see main)
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(which), &mode)) {  // a console shows UTF-16 whatever its code page
        const std::wstring wide = WideFromUtf8(lines);
        DWORD written = 0;
        WriteConsoleW(GetStdHandle(which), wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    FILE* stream = problem ? stderr : stdout;
    std::fputs(lines.c_str(), stream);
    std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
    BorrowParentConsole();
    // The run-time error text ends its lines with CR LF itself, as on every system.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    return RunViewer(argc, argv, Tell, [](const WindowOptions& options) -> std::unique_ptr<Backend> {
        return std::make_unique<Win32Backend>(options);
    });
}
