// The viewer in its real window.
#include "ProgramContext.h"
#include "sdl_window.h"

int main() {
    SdlBackend window;
    ProgramContext program(window);
    return program.run();
}
