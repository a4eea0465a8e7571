#include "UNTPROGDELEN.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <ctime>

#include "WinCrt.h"
#include "checked.h"

namespace UNTPROGDELEN {

void LEESKEY(char& CH) {
    char TTS;
    while (KeyPressed()) TTS = ReadKey();
    (void)TTS;
    do {
        CH = ReadKey();
    } while (CH == 0);
}

void KIES(int16_t& KK, int16_t NN, int16_t NX, char& KR, bool& UIT) {
    LEESKEY(KR);
    UIT = false;
    switch (KR) {
        case 'H':
        case 'K':
            KK = KK > NN ? Checked<int16_t>(Sub(KK, 1)) : NX;
            break;
        case 'M':
        case 'P':
            KK = KK < NX ? Checked<int16_t>(Add(KK, 1)) : NN;
            break;
        default:
            UIT = true;
    }
}

#ifdef _WIN32
void FLUITEN() {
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
#else
void FLUITEN() {
    // A pipe whose reader has gone would raise SIGPIPE: keep it blocked during the write and
    // take it away again, so the signal is lost and never ends the program. SIGTTOU is blocked
    // too, so a run in the background of a terminal set to `tostop` writes instead of stopping.
    sigset_t pipeOnly, blocked, previous;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    blocked = pipeOnly;
    sigaddset(&blocked, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);

    // Written past the stdio buffer, so a failed write leaves nothing behind for the next one;
    // it just gives no signal.
    std::fflush(stdout);
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, "\a", 1);

    const timespec noWait{0, 0};
    while (sigtimedwait(&pipeOnly, nullptr, &noWait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}
#endif

}  // namespace UNTPROGDELEN
