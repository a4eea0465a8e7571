#include "Painter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "font.h"

namespace {

constexpr int kWidth = PaletteImage::kWidth;
constexpr Painter::Box kPicture{0, 0, PaletteImage::kWidth - 1, PaletteImage::kHeight - 1};

uint8_t Entry(uint32_t colour) { return uint8_t(colour & 0x0F); }

bool PatternSets(uint16_t pattern, unsigned i) { return (pattern >> (15 - i % 16)) & 1; }

// Whether the flood fill may take pixel i: not the border colour and not taken yet (a bit of
// `done`). Always inlined: the fill asks it several times for each pixel of its area, and the
// sanitizers' builds otherwise make each question a call, and a fill of the screen seconds long.
[[gnu::always_inline]] inline bool FillMayTake(const uint8_t* pixels, const uint64_t* done, int i, uint8_t stop) {
    return ((done[i / 64] >> (i % 64)) & 1) == 0 && pixels[i] != stop;
}

// The general line, stepped as Bresenham's; only a line that leaves the clip pays for the test
// on every pixel.
template <bool kTestEachPixel>
void Bresenham(uint8_t* pixels, int x1, int y1, int x2, int y2, uint8_t entry, uint16_t pattern,
               const Painter::Box& clip) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (unsigned i = 0;; ++i) {
        const bool last = x1 == x2 && y1 == y2;
        if ((last || PatternSets(pattern, i)) && (!kTestEachPixel || clip.contains(x1, y1)))
            pixels[y1 * kWidth + x1] = entry;
        if (last) return;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// A line along one axis, from `from` to `to` on it, with `stride` between neighbouring pixels
// and `base` the offset of position 0; only positions in [low, high] may be set.
void StraightLine(uint8_t* pixels, int base, int stride, int from, int to, int low, int high, uint8_t entry,
                  uint16_t pattern) {
    const int step = from <= to ? 1 : -1;
    const int last = std::abs(to - from);
    // The pixel numbers i whose position from + step * i lies in [low, high].
    int first = step * (low - from), final = step * (high - from);
    if (first > final) std::swap(first, final);
    first = std::max(first, 0);
    final = std::min(final, last);
    if (first > final) return;
    if (pattern == 0xFFFF) {
        const int a = from + step * first, b = from + step * final;
        const int start = std::min(a, b), count = std::abs(b - a) + 1;
        if (stride == 1) {
            std::fill_n(pixels + base + start, count, entry);
        } else {
            uint8_t* p = pixels + base + start * stride;
            for (int k = 0; k < count; ++k, p += stride) *p = entry;
        }
        return;
    }
    // The pattern turns one bit per pixel, so its top bit always belongs to the pixel at hand.
    uint16_t turning = std::rotl(pattern, first % 16);
    uint8_t* p = pixels + base + (from + step * first) * stride;
    for (int i = first; i < final; ++i, p += step * stride, turning = std::rotl(turning, 1)) {
        if (turning & 0x8000) *p = entry;
    }
    if (final == last || (turning & 0x8000)) *p = entry;
}

// For each group of eight ink bits (the first pixel in the top bit), the mask that selects their
// bytes in eight neighbouring pixels as one 64-bit word holds them.
constexpr std::array<uint64_t, 256> MakeGroupMasks() {
    std::array<uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        for (unsigned pixel = 0; pixel < 8; ++pixel) {
            if (!(bits & (0x80u >> pixel))) continue;
            const unsigned byte = std::endian::native == std::endian::little ? pixel : 7 - pixel;
            masks[bits] |= uint64_t(0xFF) << (8 * byte);
        }
    }
    return masks;
}
constexpr std::array<uint64_t, 256> kGroupMasks = MakeGroupMasks();

// Sets the ink pixels of `eight` in the group of eight pixels at `group`; the others are written
// back as they were.
void BlendGroup(uint8_t* group, uint8_t eight, uint64_t ink) {
    uint64_t word;
    std::memcpy(&word, group, 8);
    const uint64_t mask = kGroupMasks[eight];
    word = (word & ~mask) | (ink & mask);
    std::memcpy(group, &word, 8);
}

// The same from pixel index `at` on, where the group may reach outside the picture: such a
// group goes pixel by pixel.
void BlendEight(uint8_t* pixels, int at, uint8_t eight, uint64_t ink, uint8_t entry) {
    constexpr int kPixels = PaletteImage::kWidth * PaletteImage::kHeight;
    if (at >= 0 && at + 8 <= kPixels) {
        BlendGroup(pixels + at, eight, ink);
        return;
    }
    for (int pixel = 0; pixel < 8; ++pixel)
        if (eight & (0x80u >> pixel)) pixels[at + pixel] = entry;
}

}  // namespace

Painter::Box Painter::clip() const { return state_.clipOn ? viewport().intersected(kPicture) : kPicture; }

void Painter::setViewport(int x1, int y1, int x2, int y2, bool clip) {
    const Box box{x1, y1, x2, y2};
    if (box.empty() || box.x1 < kPicture.x1 || box.y1 < kPicture.y1 || box.x2 > kPicture.x2 || box.y2 > kPicture.y2)
        return;
    state_.viewX1 = box.x1;
    state_.viewY1 = box.y1;
    state_.viewX2 = box.x2;
    state_.viewY2 = box.y2;
    state_.clipOn = clip;
}

void Painter::fill(const Box& box, uint8_t entry) {
    if (box.empty()) return;
    for (int y = box.y1; y <= box.y2; ++y) std::fill_n(image_.data() + y * kWidth + box.x1, box.x2 - box.x1 + 1, entry);
}

void Painter::clearViewport() { fill(viewport(), Entry(state_.bkColour)); }

void Painter::rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2 || y1 > y2) return;
    const Box c = clip();
    const int ox = state_.viewX1, oy = state_.viewY1;
    pictureLine(ox + x1, oy + y1, ox + x2, oy + y1, c);
    pictureLine(ox + x1, oy + y2, ox + x2, oy + y2, c);
    pictureLine(ox + x1, oy + y1, ox + x1, oy + y2, c);
    pictureLine(ox + x2, oy + y1, ox + x2, oy + y2, c);
}

void Painter::bar(int x1, int y1, int x2, int y2) {
    if (x1 > x2 || y1 > y2) return;
    const int ox = state_.viewX1, oy = state_.viewY1;
    fill(Box{ox + x1, oy + y1, ox + x2, oy + y2}.intersected(clip()), Entry(state_.fillColour));
}

void Painter::line(int x1, int y1, int x2, int y2) {
    const int ox = state_.viewX1, oy = state_.viewY1;
    pictureLine(ox + x1, oy + y1, ox + x2, oy + y2, clip());
}

void Painter::pictureLine(int x1, int y1, int x2, int y2, const Box& c) {
    const Box bounds{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    const Box inside = bounds.intersected(c);
    if (inside.empty()) return;  // no pixel of the line can be set
    uint8_t* const pixels = image_.data();
    const uint8_t entry = Entry(state_.colour);
    const uint16_t pattern = state_.linePattern;
    if (y1 == y2) {
        StraightLine(pixels, y1 * kWidth, 1, x1, x2, c.x1, c.x2, entry, pattern);
    } else if (x1 == x2) {
        StraightLine(pixels, x1, kWidth, y1, y2, c.y1, c.y2, entry, pattern);
    } else if (inside == bounds) {
        Bresenham<false>(pixels, x1, y1, x2, y2, entry, pattern, c);
    } else {
        Bresenham<true>(pixels, x1, y1, x2, y2, entry, pattern, c);
    }
}

// Scanline border fill, 4-connected, with its own stack: the area may be the whole picture.
bool Painter::floodFill(int x, int y, uint32_t border) {
    const Box c = clip();
    const int sx = state_.viewX1 + x, sy = state_.viewY1 + y;
    const uint8_t stop = Entry(border), fillEntry = Entry(state_.fillColour);
    if (!c.contains(sx, sy) || image_.at(sx, sy) == stop) return false;
    uint8_t* const pixels = image_.data();
    // The fill colour may already lie inside the area, so filled pixels are remembered apart.
    std::vector<uint64_t> marks((PaletteImage::kWidth * PaletteImage::kHeight + 63) / 64, 0);
    uint64_t* const done = marks.data();
    std::vector<std::pair<int, int>> stack{{sx, sy}};
    while (!stack.empty()) {
        const auto [px, py] = stack.back();
        stack.pop_back();
        const int row = py * kWidth;
        if (!FillMayTake(pixels, done, row + px, stop)) continue;
        int left = px, right = px;
        while (left > c.x1 && FillMayTake(pixels, done, row + left - 1, stop)) --left;
        while (right < c.x2 && FillMayTake(pixels, done, row + right + 1, stop)) ++right;
        for (int i = row + left; i <= row + right; ++i) {
            done[i / 64] |= uint64_t(1) << (i % 64);
            pixels[i] = fillEntry;
        }
        for (int ny : {py - 1, py + 1}) {
            if (ny < c.y1 || ny > c.y2) continue;
            // A seed at the start of each stretch the fill may take beside the row just filled.
            const int next = ny * kWidth;
            bool inStretch = false;
            for (int i = left; i <= right; ++i) {
                const bool takes = FillMayTake(pixels, done, next + i, stop);
                if (takes && !inStretch) stack.emplace_back(i, ny);
                inStretch = takes;
            }
        }
    }
    return true;
}

// Each glyph is clipped once, as a box of rows and a mask of columns; a row is then written eight
// pixels at a time, each group blended with the mask of its bits.
void Painter::text(int x, int y, std::string_view text) {
    const Box c = clip();
    uint8_t* const pixels = image_.data();
    const uint8_t entry = Entry(state_.colour);
    const uint64_t ink = 0x0101010101010101ull * entry;
    int cellX = state_.viewX1 + x;
    const int top = state_.viewY1 + y;
    for (const char ch : text) {
        const GlyphCell cell = Glyph(state_.textSize, uint8_t(ch));
        const Box drawn = Box{cellX, top, cellX + cell.width - 1, top + cell.height - 1}.intersected(c);
        if (!drawn.empty()) {
            const uint32_t columns = (~0u >> (drawn.x1 - cellX)) & ~(~0u >> (drawn.x2 - cellX + 1));
            if (cell.width == 8 && drawn.x1 == cellX && drawn.x2 == cellX + 7) {
                // The common case: each row of the cell is one group, and inside the picture.
                uint8_t* group = pixels + drawn.y1 * kWidth + cellX;
                for (int row = drawn.y1 - top; row <= drawn.y2 - top; ++row, group += kWidth) {
                    if (const uint8_t eight = uint8_t(cell.rows[row] >> 24); eight != 0) BlendGroup(group, eight, ink);
                }
            } else {
                for (int row = drawn.y1 - top; row <= drawn.y2 - top; ++row) {
                    const int rowStart = (top + row) * kWidth + cellX;
                    int group = 0;
                    for (uint32_t bits = cell.rows[row] & columns; bits != 0; bits <<= 8, group += 8) {
                        if (const uint8_t eight = uint8_t(bits >> 24); eight != 0)
                            BlendEight(pixels, rowStart + group, eight, ink, entry);
                    }
                }
            }
        }
        cellX += cell.width;
        if (cellX > c.x2) break;  // the rest of the text lies right of the clip
    }
}
