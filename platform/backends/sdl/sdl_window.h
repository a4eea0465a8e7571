#pragma once
// The real window, with SDL2: a 640 x 480 client area that shows the picture in the palette's
// exact colours, one pixel for one pixel, or the same picture enlarged by a whole number for
// dense displays. Everything SDL does happens on the program's thread, inside the calls below;
// the window surface keeps the last picture shown, which repaints it. A press of the left
// button, or a finger's touch, on the picture is reported at the picture pixel under it.
#include <array>
#include <cstdint>
#include <optional>

#include "backend.h"
#include "window_scale.h"

struct SDL_Window;
union SDL_Event;

// The window at a scale (WindowOptions) is 640N x 480N and not resizable; its lowered scale is
// told on standard error.
class SdlBackend : public Backend {
public:
    explicit SdlBackend(WindowOptions options = {}) : options_(options) {}
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool open(std::string_view caption, std::string& why) override;
    void close() override;
    void present(const PaletteImage& image) override;
    void poll(KeyBuffer& keys) override;
    std::optional<PicturePoint> waitForKey(KeyBuffer& keys) override;
    void showErrorBox(const std::string& text) override;

private:
    bool startVideo(std::string& why);
    // Takes the event's keys into `keys`; returns the press it is, if it is one on the picture.
    std::optional<PicturePoint> handle(const SDL_Event& event, KeyBuffer& keys);
    void draw(const PaletteImage& image, bool whole);

    WindowOptions options_;
    int scale_ = 1;  // the window's scale once open: the asked one, or less where it did not fit
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    int displayFd_ = -1;  // the X connection the window's events come on; -1 on other drivers
    std::array<uint32_t, 16> pixelOf_{};  // palette entry -> pixel value of the window surface
    // The surface size the picture was last laid out for (0 x 0: lay out again), and where it
    // stands there.
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    PictureFit fit_;
    // A copy of the picture on screen: only rows that differ from it go to the display, and a
    // new layout is drawn from it.
    PaletteImage onScreen_;
};
