#include "sdl_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>

int DisplayConnection(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return -1;
    return ConnectionNumber(info.info.x11.display);
}

bool WaitForEvent(int displayFd, SDL_Event& event) {
    if (displayFd < 0) return SDL_WaitEvent(&event) == 1;
    // SDL_PollEvent reads everything Xlib holds before it reports none (handling an event may
    // have talked to the server, and Xlib keeps what came meanwhile), so a wait after it cannot
    // miss an event already received.
    while (!SDL_PollEvent(&event)) {
        pollfd display{displayFd, POLLIN, 0};
        if (::poll(&display, 1, -1) < 0 && errno != EINTR) return false;
    }
    return true;
}
