#pragma once
// The browser page as the window: the picture goes to the page's 640 x 480 canvas, keys and
// presses (clicks and taps, in picture pixels) come from the page's events, and the error box
// is a box in the page. After each changed picture the page is told in words what it shows. The page's script
// (web/page.js) does the showing; this side only hands over pixels, takes keys and waits.
//
// The waits suspend the program (ASYNCIFY) on a Promise that only a key or the error box's OK
// settles: an idle page runs no code at all.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "backend.h"

// What the screen shows, for the page's live region and its "link to this plate".
struct ScreenDescription {
    std::string words;    // empty: nothing to tell
    std::string address;
};

class WebBackend : public Backend {
public:
    // Asked after each present; the page hears what it answers.
    void describeWith(std::function<ScreenDescription()> describer) { describer_ = std::move(describer); }
    // The link the page was opened with (its location's hash without '#'), empty for none.
    std::string linkAddress();
    // Tells the page what was wrong with that link: one problem a line.
    void reportLinkProblems(const std::string& text);

    bool open(std::string_view caption, std::string& why) override;
    void close() override;
    void present(const PaletteImage& image) override;
    void poll(KeyBuffer& keys) override;
    std::optional<PicturePoint> waitForKey(KeyBuffer& keys) override;
    void showErrorBox(const std::string& text) override;

private:
    bool open_ = false;
    std::unique_ptr<uint32_t[]> rgba_;  // the picture as the canvas takes it: R, G, B, A a pixel
    std::function<ScreenDescription()> describer_;
};
