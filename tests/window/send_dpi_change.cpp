// Tells the viewer's window that its monitor's DPI changed, as Windows does when the window is
// moved to a monitor of another DPI: WM_DPICHANGED with the new DPI and a suggested window
// rectangle (here the window's own top-left corner). The rectangle goes into the viewer's own
// memory first, since the message carries only its address.
// usage: send_dpi_change DPI   (exit status 0 when the window handled the message)
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: send_dpi_change DPI\n", stderr);
        return 2;
    }
    const int dpi = std::atoi(argv[1]);
    HWND window = FindWindowW(L"MorvenbekViewer", nullptr);
    if (!window) {
        std::fputs("no viewer window\n", stderr);
        return 1;
    }
    RECT now;
    GetWindowRect(window, &now);
    const RECT suggested{now.left, now.top, now.left + (now.right - now.left) * dpi / 96,
                         now.top + (now.bottom - now.top) * dpi / 96};
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    void* there = process ? VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE) : nullptr;
    if (!there || !WriteProcessMemory(process, there, &suggested, sizeof suggested, nullptr)) {
        std::fprintf(stderr, "cannot write into the viewer (error %lu)\n", GetLastError());
        return 1;
    }
    DWORD_PTR result = 1;
    const bool handled = SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), LPARAM(there),
                                             SMTO_ABORTIFHUNG, 10000, &result) != 0;
    VirtualFreeEx(process, there, 0, MEM_RELEASE);
    CloseHandle(process);
    if (!handled || result != 0) {
        std::fprintf(stderr, "the viewer did not handle WM_DPICHANGED (error %lu)\n", GetLastError());
        return 1;
    }
    return 0;
}
