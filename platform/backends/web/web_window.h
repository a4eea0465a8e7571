#pragma once
// The browser page as the window: the picture goes to the page's 640 x 480 canvas, keys come
// from the page's keydown events, and the error box is a box in the page. The page's script
// (web/page.js) does the showing; this side only hands over pixels, takes keys and waits.
//
// The waits suspend the program (ASYNCIFY) on a Promise that only a key or the error box's OK
// settles: an idle page runs no code at all.
#include <cstdint>
#include <vector>

#include "backend.h"

class WebBackend : public Backend {
public:
    bool open(std::string_view caption, std::string& why) override;
    void close() override;
    void present(const PaletteImage& image) override;
    void poll(KeyBuffer& keys) override;
    std::optional<PicturePoint> waitForKey(KeyBuffer& keys) override;
    void showErrorBox(const std::string& text) override;

private:
    bool open_ = false;
    std::vector<uint8_t> rgba_;  // the picture as the canvas takes it: 4 bytes a pixel
};
