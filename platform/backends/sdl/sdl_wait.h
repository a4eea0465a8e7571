#pragma once
// Waiting for SDL's events without polling at intervals, and without SDL_WaitEvent on X11.
union SDL_Event;
struct SDL_Window;

// The X connection the window's events come on; -1 on other video drivers.
int DisplayConnection(SDL_Window* window);

// The next event, waited for as long as it takes; false when no event can be waited for.
// On X11 (displayFd >= 0) the wait is on the display connection itself: every blocking
// SDL_WaitEvent of SDL 2.26 that ends with an event sends the window a wake-up ClientMessage
// (XSendEvent) through a second X connection of SDL's own, even with one thread, since the
// event is queued while SDL still counts itself as waiting. Nothing orders that request against
// ours on the main connection, so when the event leads to SDL_DestroyWindow the server may take
// the destruction first; the wake-up then fails with BadWindow on X_SendEvent, and Xlib's
// default handler ends the program. Waiting on the connection sends nothing.
bool WaitForEvent(int displayFd, SDL_Event& event);
