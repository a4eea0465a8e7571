// The viewer in its real window.
#include "sdl_window.h"
#include "program.h"

int main() {
    SdlBackend window;
    return RunDrelmiks(window);
}
