/*
 * Puts the viewer on a headless window over freshly written data files, and compares the picture
 * with expected text, dotted lines and colour counts. The two mismatch functions work out the
 * wanted palette entry pixel by pixel and hand wrong pixels to Report, which counts them all but
 * describes the first five.
 */
#include "viewer_fixture.h"

#include <algorithm>
#include <sstream>

#include "WinGraph.h"
#include "font.h"

namespace viewer_tests {

namespace {

bool Listed(const std::vector<int>& rows, int y) {
    return std::find(rows.begin(), rows.end(), y) != rows.end();
}

void Report(std::ostringstream& out, int& count, int x, int y, uint8_t want, uint8_t got) {
    if (count++ < 5) out << " (" << x << "," << y << ") is " << int(got) << " not " << int(want) << ";";
}

}  // namespace

void ViewerTest::Open(const std::vector<DailyRecord>& days, const std::vector<ProfileRecord>& profiles) {
    OpenBytes(Concatenate(days), profiles);
}

void ViewerTest::OpenBytes(const std::string& dailyFile, const std::vector<ProfileRecord>& profiles) {
    testing_support::WriteFile("DRELMIKS.WN1", dailyFile);
    testing_support::WriteFile("DRELMIKS.WN2", Concatenate(profiles));
    program_.openData();
    program_.openWindow();
    program_.enterViewer(2);
    // Set after enterViewer, so the cursor starts from these values whatever the calls above left
    // in them.
    UNTVOCH0::Variables& d = Data();
    d.RECNR = 0;
    d.LYSIM = 1;
    d.BUIS = 1;
    d.COR = false;
}

uint8_t ViewerTest::At(int x, int y) const { return GraphImage().at(x, y); }

const PaletteImage& ViewerTest::Image() const { return GraphImage(); }

std::string TextMismatch(const PaletteImage& image, int x, int y, std::string_view text, uint8_t ink,
                         uint8_t paper, const std::vector<int>& crossingRows) {
    std::ostringstream out;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const GlyphCell cell = Glyph(2, static_cast<uint8_t>(text[i]));
        const int cx = x + int(i) * cell.width;
        for (int row = 0; row < cell.height; ++row) {
            const int py = y + row;
            // Pixels outside the picture are skipped, so text cut off by an edge is compared just
            // where it is visible.
            if (py < 0 || py >= PaletteImage::kHeight || Listed(crossingRows, py)) continue;
            for (int col = 0; col < cell.width; ++col) {
                const int px = cx + col;
                if (px < 0 || px >= PaletteImage::kWidth) continue;
                // Glyph rows are left-aligned in 32 bits: column 0 is bit 31, column 7 is bit 24.
                const bool isInk = (cell.rows[row] >> (31 - col)) & 1;
                const uint8_t want = isInk ? ink : paper;
                if (image.at(px, py) != want) Report(out, count, px, py, want, image.at(px, py));
            }
        }
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ:" + out.str();
}

std::string DottedMismatch(const PaletteImage& image, int x1, int y1, int x2, int y2, uint8_t ink,
                           uint8_t paper, const std::vector<int>& crossing) {
    std::ostringstream out;
    int count = 0;
    const bool vertical = x1 == x2;
    const int sx = x2 > x1 ? 1 : x2 < x1 ? -1 : 0;
    const int sy = y2 > y1 ? 1 : y2 < y1 ? -1 : 0;
    // The line must be horizontal or vertical, since the loop ends when x and y reach the end
    // point at the same step. Equal end points give a single pixel, which must be ink.
    for (int i = 0, x = x1, y = y1;; ++i, x += sx, y += sy) {
        const bool last = x == x2 && y == y2;
        // The pattern repeats every 16 pixels: pixel 17 uses bit 14, as pixel 1 does.
        const uint8_t want = last || (kDottedPattern >> (15 - i % 16)) & 1 ? ink : paper;
        if (!Listed(crossing, vertical ? y : x) && image.at(x, y) != want)
            Report(out, count, x, y, want, image.at(x, y));
        if (last) break;
    }
    if (count == 0) return {};
    return std::to_string(count) + " pixels differ:" + out.str();
}

int CountPixels(const PaletteImage& image, int x1, int y1, int x2, int y2, uint8_t entry) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += image.at(x, y) == entry;
    return n;
}

}  // namespace viewer_tests
