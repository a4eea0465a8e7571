#include "sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <vector>

#include "palette.h"
#include "sdl_error_box.h"
#include "sdl_keymap.h"
#include "sdl_wait.h"

namespace {

// False for SDL's drivers that show nothing to anybody.
bool ShowsOnDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// Starts SDL's video. SDL falls back to its offscreen driver when no display can be reached;
// unless a driver was asked for, that counts as no display: nobody could see the window or
// type into it.
bool StartVideo(std::string& why) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C and SIGTERM end the program
    // Without this SDL puts the window surface on software OpenGL: slower and heavier.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display: ") + SDL_GetError();
        return false;
    }
    if (!ShowsOnDisplay() && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        why = "no display available (SDL found none and fell back to its offscreen driver)";
        return false;
    }
    return true;
}

}  // namespace

SdlBackend::~SdlBackend() {
    close();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// SDL's video, once started, stays up until the backend goes: the error box after the window
// closed then needs no new connection to the display. (Xvfb at least sometimes refuses a
// connection made right after another one closed.)
bool SdlBackend::startVideo(std::string& why) {
    if (!videoStarted_) videoStarted_ = StartVideo(why);
    return videoStarted_;
}

bool SdlBackend::open(std::string_view caption, std::string& why) {
    if (window_) return true;
    if (!startVideo(why)) return false;
    const std::string title(caption);
    // Without SDL_WINDOW_RESIZABLE the window manager is told the size is fixed. Full screen
    // takes the desktop as it is: no mode change. A window opens centred on the first display;
    // its scale is lowered to what that display's usable area (without panels) holds.
    const int asked = std::max(options_.scale.value_or(1), 1);
    SDL_Rect usable{};
    const bool knowsUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    scale_ = knowsUsable ? ScaleThatFits(asked, usable.w, usable.h) : asked;
    SDL_Rect place{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), PaletteImage::kWidth * scale_,
                   PaletteImage::kHeight * scale_};
    Uint32 flags = SDL_WINDOW_SHOWN;
    if (options_.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made with the desktop's own size and place: without a window manager nobody else
        // would enlarge it, and SDL would still draw as if it were full screen.
        if (SDL_GetDisplayBounds(0, &place) != 0) place = {0, 0, PaletteImage::kWidth, PaletteImage::kHeight};
    }
    window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, place.w, place.h, flags);
    // The frame is known only once the window exists (and is none without a window manager).
    int top = 0, left = 0, bottom = 0, right = 0;
    if (window_ && !options_.fullscreen && knowsUsable && SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        const int framed = ScaleThatFits(scale_, usable.w, usable.h, left + right, top + bottom);
        if (framed != scale_) {
            scale_ = framed;
            SDL_SetWindowSize(window_, PaletteImage::kWidth * scale_, PaletteImage::kHeight * scale_);
            SDL_SetWindowPosition(window_, int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED));
        }
    }
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface || surface->format->BytesPerPixel != 4) {
        why = surface ? "the display has no 32-bit pixels" : std::string("no window: ") + SDL_GetError();
        close();
        return false;
    }
    if (options_.scale && !options_.fullscreen && scale_ < asked) {
        const std::string line = ScaleLoweredLine(asked, scale_, usable.w, usable.h);
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
    }
    for (std::size_t i = 0; i < kPalette.size(); ++i)
        pixelOf_[i] = SDL_MapRGB(surface->format, kPalette[i].r, kPalette[i].g, kPalette[i].b);
    displayFd_ = DisplayConnection(window_);
    SDL_StartTextInput();
    SDL_RaiseWindow(window_);
    surfaceWidth_ = surfaceHeight_ = 0;
    onScreen_ = PaletteImage{};  // black, as the first present finds the surface after laying it out
    draw(onScreen_, true);       // black until the first key wait shows the real picture
    return true;
}

void SdlBackend::close() {
    if (!window_) return;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    displayFd_ = -1;
    SDL_PumpEvents();  // sends the window's end to the display now, before an error box appears
}

void SdlBackend::present(const PaletteImage& image) {
    if (!window_) return;
    draw(image, false);
}

// Brings the window surface up to `image`. A surface of a new size (the first one, or after the
// desktop made a full-screen window its own size) is laid out again: black, with the whole
// picture at its place. Otherwise only the parts that differ from the picture on screen are
// converted and sent, which keeps a key's redraw cheap at every scale.
void SdlBackend::draw(const PaletteImage& image, bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    if (surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        fit_ = options_.fullscreen ? LargestFit(surface->w, surface->h) : CentredFit(scale_, surface->w, surface->h);
        SDL_FillRect(surface, nullptr, pixelOf_[0]);
        whole = true;
    }
    // Few parts, so that the display's work stays one request each.
    constexpr std::size_t kMaxParts = 64;
    const std::vector<PictureArea> parts =
        whole ? std::vector<PictureArea>{PictureArea{}} : ChangedParts(onScreen_, image, kMaxParts);
    if (parts.empty()) return;  // nothing changed: the surface already shows it
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (const PictureArea& part : parts)
        DrawScaled(image, pixelOf_, fit_, static_cast<uint8_t*>(surface->pixels), surface->pitch, surface->w,
                   surface->h, part);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (&image != &onScreen_) onScreen_ = image;
    if (whole) {
        SDL_UpdateWindowSurface(window_);
        return;
    }
    std::vector<SDL_Rect> rects;
    for (const PictureArea& part : parts) {
        const auto [x, y, w, h] = WindowArea(fit_, part, surface->w, surface->h);
        if (w > 0 && h > 0) rects.push_back({x, y, w, h});
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), int(rects.size()));
}

std::optional<PicturePoint> SdlBackend::handle(const SDL_Event& event, KeyBuffer& keys) {
    // The surface still holds the last picture shown: never a half-drawn one.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED)
        SDL_UpdateWindowSurface(window_);
    // A full-screen window gets the desktop's size only after it appeared; the picture is laid
    // out again for the surface of that size, from the copy: the program may be mid-drawing.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        draw(onScreen_, true);
    CollectKeys(event, keys);
    // SDL also reports a touch as a press of the left button, from its touch "mouse": counted
    // once, as the finger.
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
        event.button.which != SDL_TOUCH_MOUSEID)
        return PicturePointAt(fit_, event.button.x, event.button.y);
    if (event.type == SDL_FINGERDOWN) {
        // A finger's place is a fraction of the window's size.
        int width = 0, height = 0;
        SDL_GetWindowSize(window_, &width, &height);
        return PicturePointAt(fit_, int(event.tfinger.x * float(width)), int(event.tfinger.y * float(height)));
    }
    return std::nullopt;
}

void SdlBackend::poll(KeyBuffer& keys) {
    if (!window_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, keys);
}

std::optional<PicturePoint> SdlBackend::waitForKey(KeyBuffer& keys) {
    assert(window_ != nullptr && "waiting for a key without a window");
    if (!window_) {
        SDL_Delay(10);  // a caller that waits without a window must not spin
        return std::nullopt;
    }
    SDL_Event event;
    while (keys.empty()) {
        if (!WaitForEvent(displayFd_, event)) {
            SDL_Delay(10);  // SDL cannot wait: never spin
            continue;
        }
        if (const auto press = handle(event, keys)) return press;
        // And whatever came with it. A press ends the wait as a key does; one after a key comes
        // too late, as in poll.
        while (SDL_PollEvent(&event)) {
            const auto press = handle(event, keys);
            if (press && keys.empty()) return press;
        }
    }
    return std::nullopt;
}

void SdlBackend::showErrorBox(const std::string& text) {
    std::string why;
    if (!startVideo(why) || !ShowsOnDisplay()) return;
    std::string shown = text;  // the box breaks lines at line feeds; CRs would show as glyphs
    std::erase(shown, '\r');
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", shown.c_str(), window_) != 0)
        ShowOwnErrorBox(text);  // e.g. X11 without its core fonts and without zenity
}
