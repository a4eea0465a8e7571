#pragma once
// Where the picture is shown and where keys come from: a real SDL window or a headless
// stand-in for tests and tools. The graphics unit and the key reader talk only to this, through
// the current platform context.
#include <optional>
#include <string>
#include <string_view>

#include "image.h"
#include "keybuffer.h"

// A press on the picture (a click or a tap), in the picture's own pixels: x 0..639, y 0..479.
struct PicturePoint {
    int x = 0;
    int y = 0;
    constexpr bool operator==(const PicturePoint&) const = default;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Opens the window. Returns false, with a reason in `why`, when no window can be opened.
    virtual bool open(std::string_view caption, std::string& why) = 0;
    virtual void close() = 0;
    // Shows the picture as it is now. The picture stays where it is until the next present, so
    // a backend may keep a reference to it.
    virtual void present(const PaletteImage& image) = 0;
    // Moves the keys typed so far into the buffer; never waits. A press that came meanwhile is
    // discarded: the program was busy drawing, as with the keys its key reader throws away.
    virtual void poll(KeyBuffer& keys) = 0;
    // Waits until at least one key is in the buffer or the picture is pressed; returns the
    // press when that is what ended the wait.
    virtual std::optional<PicturePoint> waitForKey(KeyBuffer& keys) = 0;
    // Shows the run-time error text in a message box titled "Error" and waits until it is
    // closed; returns at once where no display is available.
    virtual void showErrorBox(const std::string& text) = 0;
};
