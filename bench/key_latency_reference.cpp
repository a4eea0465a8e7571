// The least a key can cost in an SDL window: block in SDL_WaitEvent, and on each key draw and
// present a whole new 640 x 480 picture. The window tests' case sdl.key-latency
// (tests/window/window_cases.py) holds the viewer against it.
#include <SDL.h>

#include <cstdint>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("key latency reference", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_SHOWN);
    if (!window) return 1;
    uint32_t shade = 0;
    bool running = true;
    for (SDL_Event event; running && SDL_WaitEvent(&event);) {
        if (event.type == SDL_QUIT) running = false;
        const bool key = event.type == SDL_KEYDOWN;
        const bool exposed = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED;
        if (!key && !exposed) continue;
        if (key) shade = (shade + 0x203040) & 0xFFFFFF;
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || surface->format->BytesPerPixel != 4) return 1;
        for (int y = 0; y < surface->h; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) row[x] = shade ^ static_cast<uint32_t>(x + y);
        }
        SDL_UpdateWindowSurface(window);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
