#pragma once
// Draws into one 640 x 480 palette picture with a drawing state of its own: colour, background,
// fill colour, line pattern, text size, viewport and clipping. Anything that has such a picture
// can paint on it with the same code: the window of a run, the program's own error box.
// Coordinates are relative to the viewport's top left corner; with clipping on nothing is drawn
// outside the viewport, and never outside the picture.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "image.h"

// The drawing state a fresh painter has: White (entry 15) lines, text and fills, a Black
// (entry 0) background, solid lines, text size 2, the whole picture as the viewport with
// clipping on.
struct DrawingState {
    uint32_t colour = 15, bkColour = 0, fillColour = 15;
    uint16_t linePattern = 0xFFFF;
    int textSize = 2;
    int viewX1 = 0, viewY1 = 0, viewX2 = PaletteImage::kWidth - 1, viewY2 = PaletteImage::kHeight - 1;
    bool clipOn = true;
};

class Painter {
public:
    explicit Painter(PaletteImage& image) : image_(image) {}
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    PaletteImage& image() { return image_; }
    const PaletteImage& image() const { return image_; }
    DrawingState& state() { return state_; }
    const DrawingState& state() const { return state_; }

    // A viewport that is reversed or reaches outside the picture is refused: nothing changes.
    void setViewport(int x1, int y1, int x2, int y2, bool clip);

    // Colours are palette entry numbers; only their low four bits select an entry.
    void clearViewport();
    void rectangle(int x1, int y1, int x2, int y2);
    void bar(int x1, int y1, int x2, int y2);
    // Fills the 4-connected area around (x, y) up to pixels of `border`; false when the start
    // lies outside the clip or on the border, and nothing was filled.
    bool floodFill(int x, int y, uint32_t border);
    // A one-pixel line; pixel i of it (from 0) is set when bit 15 - i % 16 of the line pattern
    // is, and the end point always.
    void line(int x1, int y1, int x2, int y2);
    // Text in the glyphs of the current text size, from the top left corner of its first cell.
    void text(int x, int y, std::string_view text);

    struct Box {  // inclusive corners in picture coordinates
        int x1, y1, x2, y2;
        bool empty() const { return x1 > x2 || y1 > y2; }
        bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
        Box intersected(const Box& o) const {
            return {std::max(x1, o.x1), std::max(y1, o.y1), std::min(x2, o.x2), std::min(y2, o.y2)};
        }
        bool operator==(const Box&) const = default;
    };

private:
    Box viewport() const { return {state_.viewX1, state_.viewY1, state_.viewX2, state_.viewY2}; }
    Box clip() const;
    void fill(const Box& box, uint8_t entry);
    void pictureLine(int x1, int y1, int x2, int y2, const Box& clip);

    PaletteImage& image_;
    DrawingState state_;
};
