#include "sdl_error_box.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Painter.h"
#include "font.h"
#include "image.h"
#include "palette.h"
#include "sdl_wait.h"

namespace {

constexpr int kTextSize = 2;  // 8 x 16 cells
constexpr int kMargin = 16;
constexpr int kButtonWidth = 72;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 12;  // between the last text line and the button
constexpr int kMinTextWidth = 160;
constexpr uint8_t kPaper = 7;   // light gray
constexpr uint8_t kInk = 0;     // black

// Splits at line feeds, drops the CRs and the empty lines at the end.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    lines.push_back(line);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

// The whole box as palette entries, drawn once before the window appears, with the painter
// and glyphs of the graphics window. The painter draws on a picture of the window's size, so a
// box taller than that is drawn in bands of that height, each with the whole box moved up by
// the band's top; a box is never wider than that picture.
class BoxPicture {
public:
    explicit BoxPicture(const std::vector<std::string>& lines) {
        const GlyphCell cell = Glyph(kTextSize, ' ');
        std::size_t longest = 0;
        for (const std::string& line : lines) longest = std::max(longest, line.size());
        const int textWidth = std::max(kMinTextWidth, int(longest) * cell.width);
        width_ = std::min(textWidth + 2 * kMargin, PaletteImage::kWidth);
        height_ = kMargin + int(lines.size()) * cell.height + kButtonGap + kButtonHeight + kMargin;
        button_ = {(width_ - kButtonWidth) / 2, height_ - kMargin - kButtonHeight, kButtonWidth, kButtonHeight};
        pixels_.resize(std::size_t(width_) * height_);

        auto band = std::make_unique<PaletteImage>();
        Painter painter(*band);
        painter.state().colour = kInk;
        painter.state().bkColour = kPaper;
        painter.state().textSize = kTextSize;
        for (int top = 0; top < height_; top += PaletteImage::kHeight) {
            painter.clearViewport();
            draw(painter, lines, -top);
            const int rows = std::min(PaletteImage::kHeight, height_ - top);
            for (int y = 0; y < rows; ++y)
                std::copy_n(band->data() + y * PaletteImage::kWidth, width_, pixels_.data() + std::size_t(top + y) * width_);
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const SDL_Rect& button() const { return button_; }
    uint8_t at(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }

private:
    // The text, then OK with a second frame inside its own that marks it as the button Return
    // presses; `dy` moves everything up or down.
    void draw(Painter& painter, const std::vector<std::string>& lines, int dy) const {
        const GlyphCell cell = Glyph(kTextSize, ' ');
        for (std::size_t i = 0; i < lines.size(); ++i)
            painter.text(kMargin, kMargin + int(i) * cell.height + dy, lines[i]);
        frame(painter, button_, dy);
        frame(painter, {button_.x + 2, button_.y + 2, button_.w - 4, button_.h - 4}, dy);
        painter.text(button_.x + (button_.w - 2 * cell.width) / 2, button_.y + (button_.h - cell.height) / 2 + dy, "OK");
    }

    static void frame(Painter& painter, const SDL_Rect& r, int dy) {
        painter.rectangle(r.x, r.y + dy, r.x + r.w - 1, r.y + r.h - 1 + dy);
    }

    int width_ = 0;
    int height_ = 0;
    SDL_Rect button_{};
    std::vector<uint8_t> pixels_;
};

// Copies the picture onto the window surface, whatever its pixel format.
bool Paint(SDL_Window* window, const BoxPicture& picture) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    std::vector<uint32_t> argb(std::size_t(picture.width()) * picture.height());
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb& c = kPalette[picture.at(x, y)];
            argb[std::size_t(y) * picture.width() + x] = 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
        }
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), picture.width(), picture.height(), 32,
                                                             picture.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!source) return false;
    const bool copied = SDL_BlitSurface(source, nullptr, surface, nullptr) == 0;
    SDL_FreeSurface(source);
    return copied && SDL_UpdateWindowSurface(window) == 0;
}

bool Inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

bool IsDismissKey(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE || key == SDLK_ESCAPE;
}

// Waits for the box's dismissal. Keys act when released, as the button does, and only after
// their press reached the box: a key held down since before the box appeared cannot dismiss it
// unseen. The button acts when press and release both land on it.
void WaitForDismissal(SDL_Window* window, const SDL_Rect& button) {
    const Uint32 id = SDL_GetWindowID(window);
    const int displayFd = DisplayConnection(window);
    SDL_Keycode pressedKey = SDLK_UNKNOWN;
    bool pressedOnButton = false;
    SDL_Event event;
    while (WaitForEvent(displayFd, event)) {
        switch (event.type) {
        case SDL_QUIT:
            return;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != id) break;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED) SDL_UpdateWindowSurface(window);
            break;
        case SDL_KEYDOWN:
            if (!event.key.repeat) pressedKey = IsDismissKey(event.key.keysym.sym) ? event.key.keysym.sym : SDLK_UNKNOWN;
            break;
        case SDL_KEYUP:
            if (pressedKey != SDLK_UNKNOWN && event.key.keysym.sym == pressedKey) return;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.windowID == id && event.button.button == SDL_BUTTON_LEFT)
                pressedOnButton = Inside(button, event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID == id && event.button.button == SDL_BUTTON_LEFT && pressedOnButton &&
                Inside(button, event.button.x, event.button.y))
                return;
            pressedOnButton = false;
            break;
        default:
            break;
        }
    }
}

}  // namespace

bool ShowOwnErrorBox(const std::string& text) {
    const BoxPicture picture(SplitLines(text));
    SDL_Window* window = SDL_CreateWindow("Error", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture.width(),
                                          picture.height(), SDL_WINDOW_HIDDEN);
    if (!window) return false;
    // Drawn before it is shown, so the box never appears empty.
    if (!Paint(window, picture)) {
        SDL_DestroyWindow(window);
        return false;
    }
    // Events of the closed main window (keys typed at it, its close) must not dismiss the box.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    Paint(window, picture);
    WaitForDismissal(window, picture.button());
    SDL_DestroyWindow(window);
    SDL_PumpEvents();  // takes the box off the display before the program goes on
    return true;
}
