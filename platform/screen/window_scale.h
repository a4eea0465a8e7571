#pragma once
// Where the 640 x 480 picture goes in a window larger than itself: every picture pixel becomes
// a square block of whole window pixels (nearest neighbour, so the palette's exact colours
// stay exact and nothing is smoothed), and the scaled picture stands in the middle.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backend.h"
#include "image.h"

// What the user asked of the window, the same for every backend that has one: `scale` window
// pixels per picture pixel each way (none: the backend's own choice, 1 on the desktop and the
// display's scale on Windows), lowered to the largest that fits the screen's usable area; or
// `fullscreen`, the whole screen with the picture at the largest whole scale that fits, centred
// on black. A scale that was asked for and lowered is told in one line (ScaleLoweredLine).
struct WindowOptions {
    std::optional<int> scale{};
    bool fullscreen = false;
    bool operator==(const WindowOptions&) const = default;
};

struct PictureFit {
    int scale = 1;  // window pixels per picture pixel, in each direction
    int left = 0;   // top-left corner of the scaled picture in the window; negative when the
    int top = 0;    // window is smaller than the picture, which then loses its edges
    bool operator==(const PictureFit&) const = default;
};

// The scaled picture at `scale` (at least 1), centred in a width x height area.
PictureFit CentredFit(int scale, int width, int height);
// The largest whole scale at which the picture fits in width x height (1 when even the
// unscaled picture does not fit), centred.
PictureFit LargestFit(int width, int height);

// The largest whole scale, at most `wanted` and never below 1, at which a window of
// 640s + frameWidth x 480s + frameHeight (the picture and the frame the desktop draws around
// it) lies within a usable area of usableWidth x usableHeight (the screen without task bars).
int ScaleThatFits(int wanted, int usableWidth, int usableHeight, int frameWidth = 0, int frameHeight = 0);

// The scale a display of `dpi` dots per inch asks for: the whole number of 96-dpi pixels per
// pixel, rounded down (2 at 192 or 200 %, 1 at 144 or 150 %), at least 1.
int ScaleForDpi(int dpi);

// The one line, ending in a line feed, that tells the user the --scale they asked for did not fit
// a usable area of usableWidth x usableHeight and `used` is taken instead.
std::string ScaleLoweredLine(int asked, int used, int usableWidth, int usableHeight);

// The picture pixel under window pixel (x, y) at `fit`; none where the window shows no picture
// there (the black margin of a full screen).
std::optional<PicturePoint> PicturePointAt(const PictureFit& fit, int x, int y);

// A rectangle of the picture, in picture pixels, corners included.
struct PictureArea {
    int x1 = 0, y1 = 0, x2 = PaletteImage::kWidth - 1, y2 = PaletteImage::kHeight - 1;
};

// Writes `image` into a 32-bit pixel area of width x height (rows `pitchBytes` apart) as `fit`
// places it, one `pixelOf[entry]` per window pixel, clipped to the area. Only the picture pixels
// in `part` are written; pixels outside the scaled picture are left as they are.
void DrawScaled(const PaletteImage& image, const std::array<uint32_t, 16>& pixelOf, const PictureFit& fit,
                uint8_t* pixels, int pitchBytes, int width, int height, const PictureArea& part = {});

// The window rectangle {x, y, w, h} that `part` covers at `fit`, clipped to width x height;
// w or h is 0 when nothing of it shows.
std::array<int, 4> WindowArea(const PictureFit& fit, const PictureArea& part, int width, int height);

// The parts of `now` that differ from `before`: each run of consecutive differing rows with the
// columns that differ in it; at most `maxParts` (more are merged into one around them all).
std::vector<PictureArea> ChangedParts(const PaletteImage& before, const PaletteImage& now, std::size_t maxParts);
