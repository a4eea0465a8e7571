/*
 * Converts between the 640 x 480 picture and the pixels of a larger or smaller window, keeping no
 * state between calls. A PictureFit from CentredFit or LargestFit carries the scale and corner
 * that DrawScaled and WindowArea use towards the window and PicturePointAt uses back, so a press
 * finds the right pixel only with the fit used for drawing. ChangedParts supplies areas in the
 * form the drawing side takes as `part`.
 */
#include "window_scale.h"

#include <algorithm>
#include <cstring>

PictureFit CentredFit(int scale, int width, int height) {
    scale = std::max(scale, 1);
    // In 1920 x 1080 at scale 2 the margins are (1920 - 1280) / 2 = 320 and (1080 - 960) / 2 = 60.
    return {scale, (width - PaletteImage::kWidth * scale) / 2, (height - PaletteImage::kHeight * scale) / 2};
}

PictureFit LargestFit(int width, int height) {
    // The tighter direction decides: 1920 x 1080 gives min(3, 2) = 2. A window smaller than the
    // picture gives 0, which CentredFit raises to 1.
    const int scale = std::min(width / PaletteImage::kWidth, height / PaletteImage::kHeight);
    return CentredFit(scale, width, height);
}

int ScaleThatFits(int wanted, int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
    int scale = std::max(wanted, 1);
    // With wanted 3, a usable 1920 x 1040 and a frame 40 high, 1440 + 40 is too high but 960 + 40
    // fits, so 2 is returned. Scale 1 is returned even if it does not fit.
    while (scale > 1 && (PaletteImage::kWidth * scale + frameWidth > usableWidth ||
                         PaletteImage::kHeight * scale + frameHeight > usableHeight))
        --scale;
    return scale;
}

int ScaleForDpi(int dpi) { return std::max(1, dpi / 96); }

std::string ScaleLoweredLine(int asked, int used, int usableWidth, int usableHeight) {
    return "drelmiks: --scale " + std::to_string(asked) + " does not fit the screen's usable " +
           std::to_string(usableWidth) + " x " + std::to_string(usableHeight) + " pixels; scale " +
           std::to_string(used) + " is used\n";
}

std::optional<PicturePoint> PicturePointAt(const PictureFit& fit, int x, int y) {
    const int n = std::max(fit.scale, 1);
    const int dx = x - fit.left, dy = y - fit.top;
    // Tested before dividing: a division rounds the margin's last negative pixels to 0.
    if (dx < 0 || dy < 0 || dx >= PaletteImage::kWidth * n || dy >= PaletteImage::kHeight * n) return std::nullopt;
    return PicturePoint{dx / n, dy / n};
}

void DrawScaled(const PaletteImage& image, const std::array<uint32_t, 16>& pixelOf, const PictureFit& fit,
                uint8_t* pixels, int pitchBytes, int width, int height, const PictureArea& part) {
    const int n = fit.scale;
    // The clipped left edge is never less than fit.left, so the column divisions below work on
    // non-negative numbers.
    const auto [left, top, w, h] = WindowArea(fit, part, width, height);
    if (w == 0 || h == 0) return;
    const int x0 = left, x1 = left + w;  // the window columns written
    // Picture column by picture column, without a division per window pixel: this runs for the
    // changed part of the picture at every key.
    const int firstColumn = (x0 - fit.left) / n, lastColumn = (x1 - 1 - fit.left) / n;
    for (int y = std::max(part.y1, 0); y <= std::min(part.y2, PaletteImage::kHeight - 1); ++y) {
        const int rowTop = std::max(fit.top + y * n, 0);
        const int rowBottom = std::min(fit.top + (y + 1) * n, height);
        if (rowTop >= rowBottom) continue;
        // One window row is made from the picture row; the other rows of the block copy it.
        auto* row = reinterpret_cast<uint32_t*>(pixels + std::size_t(rowTop) * pitchBytes);
        const uint8_t* source = image.data() + y * PaletteImage::kWidth;
        if (n == 1) {
            for (int px = firstColumn; px <= lastColumn; ++px) row[fit.left + px] = pixelOf[source[px] & 0x0F];
        } else {
            for (int px = firstColumn; px <= lastColumn; ++px) {
                // The mask keeps the index inside the 16 entries of pixelOf.
                const uint32_t value = pixelOf[source[px] & 0x0F];
                const int end = std::min(fit.left + (px + 1) * n, x1);
                // Blocks cut by an edge are written in part: with n = 2 and left = -3, column 1
                // covers window pixels -1 and 0, and only 0 is written.
                for (int x = std::max(fit.left + px * n, x0); x < end; ++x) row[x] = value;
            }
        }
        const std::size_t bytes = std::size_t(x1 - x0) * sizeof(uint32_t);
        for (int copy = rowTop + 1; copy < rowBottom; ++copy)
            std::memcpy(pixels + std::size_t(copy) * pitchBytes + x0 * sizeof(uint32_t), row + x0, bytes);
    }
}

std::array<int, 4> WindowArea(const PictureFit& fit, const PictureArea& part, int width, int height) {
    const int n = fit.scale;
    const int x1 = std::max(fit.left + std::max(part.x1, 0) * n, 0);
    const int y1 = std::max(fit.top + std::max(part.y1, 0) * n, 0);
    // part.x2 is inclusive, so adding 1 gives the exclusive right edge: columns 10 to 19 at scale
    // 2 and left 320 span 340 up to 360, a width of 20.
    const int x2 = std::min(fit.left + (std::min(part.x2, PaletteImage::kWidth - 1) + 1) * n, width);
    const int y2 = std::min(fit.top + (std::min(part.y2, PaletteImage::kHeight - 1) + 1) * n, height);
    if (x1 >= x2 || y1 >= y2) return {x1, y1, 0, 0};
    return {x1, y1, x2 - x1, y2 - y1};
}

std::vector<PictureArea> ChangedParts(const PaletteImage& before, const PaletteImage& now, std::size_t maxParts) {
    std::vector<PictureArea> parts;
    bool inRun = false;
    for (int y = 0; y < PaletteImage::kHeight; ++y) {
        const uint8_t* a = before.data() + y * PaletteImage::kWidth;
        const uint8_t* b = now.data() + y * PaletteImage::kWidth;
        if (std::memcmp(a, b, PaletteImage::kWidth) == 0) {
            inRun = false;
            continue;
        }
        // The scans need no bounds check, because memcmp has just shown that the row differs
        // somewhere.
        int first = 0, last = PaletteImage::kWidth - 1;
        while (a[first] == b[first]) ++first;
        while (a[last] == b[last]) --last;
        // Only the first row of a run adds a part; later rows widen it. Row 5 differing in 10 to
        // 20 and row 6 in 15 to 30 give {10, 5, 30, 6}.
        if (!inRun) parts.push_back({first, y, last, y});
        PictureArea& run = parts.back();
        run.x1 = std::min(run.x1, first);
        run.x2 = std::max(run.x2, last);
        run.y2 = y;
        inRun = true;
    }
    if (parts.size() > maxParts) {
        PictureArea all = parts.front();
        for (const PictureArea& p : parts) {
            all.x1 = std::min(all.x1, p.x1);
            all.x2 = std::max(all.x2, p.x2);
        }
        // Parts are in row order, so the first already holds the smallest y1 and the last the
        // largest y2.
        all.y2 = parts.back().y2;
        parts.assign(1, all);
    }
    return parts;
}
