// The enlarged picture: where it stands in a window, and that every window pixel it covers gets
// the colour of the picture pixel above it while everything else stays untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <optional>
#include <utility>
#include <vector>

#include "window_scale.h"

namespace {

TEST(WindowScale, FitsTheLargestWholeScaleCentred) {
    struct Case {
        int width, height;
        PictureFit wanted;
    };
    const std::vector<Case> cases = {
        {640, 480, {1, 0, 0}},
        {1279, 959, {1, 319, 239}},      // one pixel short of scale 2 each way
        {1280, 959, {1, 320, 239}},      // the height decides
        {1600, 1200, {2, 160, 120}},
        {1920, 1080, {2, 320, 60}},
        {3840, 2160, {4, 640, 120}},
        {7680, 4320, {9, 960, 0}},       // no limit of four on a full screen
        {600, 400, {1, -20, -40}},       // too small: the edges are cut, the middle shows
    };
    for (const Case& c : cases)
        EXPECT_EQ(LargestFit(c.width, c.height), c.wanted) << c.width << " x " << c.height;
    EXPECT_EQ(CentredFit(3, 1920, 1440), (PictureFit{3, 0, 0}));
    EXPECT_EQ(CentredFit(0, 640, 480), (PictureFit{1, 0, 0}));
}

TEST(WindowScale, AScaleIsLoweredToTheLargestThatFitsTheUsableAreaWithItsFrame) {
    struct Case {
        int wanted, usableWidth, usableHeight, frameWidth, frameHeight, fits;
    };
    const std::vector<Case> cases = {
        {3, 1280, 1024, 0, 0, 2},    // a window without a frame: 1280 x 960 fits
        {3, 1280, 1024, 16, 39, 1},  // with a frame, 1296 pixels wide at scale 2 do not
        {3, 1920, 1040, 0, 0, 2},    // 1920 x 1080 without its task bar
        {2, 1366, 728, 16, 39, 1},   // 1366 x 768 without its task bar
        {4, 2600, 2000, 0, 0, 4},    // room for every scale: kept
        {4, 2560, 1920, 0, 0, 4},    // exactly the picture at 4
        {4, 2560, 1920, 1, 0, 3},    // one frame pixel too wide
        {4, 2560, 1920, 0, 1, 3},    // one frame pixel too high
        {2, 1280, 959, 0, 0, 1},     // the height decides
        {2, 1279, 2000, 0, 0, 1},    // the width decides
        {1, 320, 200, 0, 0, 1},      // nothing fits: never below 1
        {3, 320, 200, 8, 30, 1},
        {0, 2600, 2000, 0, 0, 1},    // no scale asked for is 1
        {-2, 2600, 2000, 0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleThatFits(c.wanted, c.usableWidth, c.usableHeight, c.frameWidth, c.frameHeight), c.fits)
            << "--scale " << c.wanted << " in " << c.usableWidth << " x " << c.usableHeight << " with a frame of "
            << c.frameWidth << " x " << c.frameHeight;
    EXPECT_EQ(ScaleThatFits(3, 1280, 1024), 2);  // no frame unless one is given
}

TEST(WindowScale, TheDisplaysDpiGivesTheWholeScaleBelowIt) {
    const std::vector<std::pair<int, int>> cases = {
        {96, 1}, {120, 1}, {144, 1}, {191, 1}, {192, 2}, {240, 2}, {288, 3}, {384, 4}, {480, 5},
        {72, 1}, {0, 1}, {-96, 1},  // nonsense from a driver still gives a window
    };
    for (const auto& [dpi, scale] : cases) EXPECT_EQ(ScaleForDpi(dpi), scale) << dpi << " dpi";
}

TEST(WindowScale, ALoweredScaleIsToldInOneLineWithWhatWasAskedAndWhatIsUsed) {
    const std::string line = ScaleLoweredLine(3, 1, 1280, 1024);
    EXPECT_EQ(line, "drelmiks: --scale 3 does not fit the screen's usable 1280 x 1024 pixels; scale 1 is used\n");
    const std::string other = ScaleLoweredLine(4, 2, 1920, 1040);
    EXPECT_EQ(other, "drelmiks: --scale 4 does not fit the screen's usable 1920 x 1040 pixels; scale 2 is used\n");
    EXPECT_EQ(std::count(other.begin(), other.end(), '\n'), 1);
}

constexpr uint32_t kUntouched = 0xDEADBEEF;

// A picture in which neighbouring pixels differ, so a block off by one shows.
PaletteImage Pattern() {
    PaletteImage image;
    for (int y = 0; y < PaletteImage::kHeight; ++y)
        for (int x = 0; x < PaletteImage::kWidth; ++x) image.set(x, y, uint8_t((x * 7 + y * 3 + x / 5) % 16));
    return image;
}

std::array<uint32_t, 16> PixelValues() {
    std::array<uint32_t, 16> values{};
    for (uint32_t i = 0; i < values.size(); ++i) values[i] = 0xFF000000u | (i * 0x010203u);
    return values;
}

TEST(WindowScale, EveryCoveredPixelTakesItsPictureColourAndNothingElseIsWritten) {
    struct Case {
        int width, height;
        PictureFit fit;
        PictureArea part;  // the picture pixels drawn
    };
    const std::vector<Case> cases = {
        {640, 480, {1, 0, 0}, {}},
        {1600, 1200, {2, 160, 120}, {}},
        {1923, 1445, {3, 1, 2}, {}},
        {600, 400, {1, -20, -40}, {}},                // cut on every side
        {1280, 960, {2, 0, 0}, {5, 100, 17, 101}},    // only a changed part
        {700, 500, {1, 30, 10}, {630, 470, 639, 479}},
        {1279, 959, {2, -1, -1}, {0, 0, 2, 1}},       // a part half cut at the corner
    };
    const PaletteImage image = Pattern();
    const auto pixelOf = PixelValues();
    for (const Case& c : cases) {
        const int pitch = c.width + 3;  // rows with a gap after them, which must stay untouched
        std::vector<uint32_t> area(std::size_t(pitch) * c.height, kUntouched);
        DrawScaled(image, pixelOf, c.fit, reinterpret_cast<uint8_t*>(area.data()), pitch * 4, c.width, c.height, c.part);
        const auto [left, top, w, h] = WindowArea(c.fit, c.part, c.width, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height && wrong < 5; ++y)
            for (int x = 0; x < pitch && wrong < 5; ++x) {
                const int px = (x - c.fit.left) / c.fit.scale, py = (y - c.fit.top) / c.fit.scale;
                const bool covered = x < c.width && x >= c.fit.left && y >= c.fit.top && px >= c.part.x1 &&
                                     px <= c.part.x2 && py >= c.part.y1 && py <= c.part.y2;
                const uint32_t wanted = covered ? pixelOf[image.at(px, py)] : kUntouched;
                const bool inArea = x >= left && x < left + w && y >= top && y < top + h;
                if (area[std::size_t(y) * pitch + x] != wanted || inArea != covered) {
                    ADD_FAILURE() << c.width << " x " << c.height << " at scale " << c.fit.scale << ": pixel (" << x
                                  << ", " << y << ") is " << std::hex << area[std::size_t(y) * pitch + x] << ", not "
                                  << wanted << (inArea != covered ? "; the window area disagrees" : "");
                    ++wrong;
                }
            }
    }
}

TEST(WindowScale, APressFindsThePicturePixelUnderItAndNoneOnTheMargin) {
    struct Case {
        PictureFit fit;
        int x, y;
        std::optional<PicturePoint> wanted;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, 0, 0, PicturePoint{0, 0}},
        {{1, 0, 0}, 639, 479, PicturePoint{639, 479}},
        {{1, 0, 0}, 640, 10, std::nullopt},
        {{1, 0, 0}, 10, 480, std::nullopt},
        {{1, 0, 0}, -1, 10, std::nullopt},
        {{2, 0, 0}, 1279, 959, PicturePoint{639, 479}},
        {{2, 0, 0}, 357, 941, PicturePoint{178, 470}},
        {{2, 0, 0}, 1280, 0, std::nullopt},
        {{2, 320, 60}, 320, 60, PicturePoint{0, 0}},     // 1920 x 1080 full screen
        {{2, 320, 60}, 319, 500, std::nullopt},          // the left margin's last pixel
        {{2, 320, 60}, 1000, 59, std::nullopt},          // the top margin's last pixel
        {{2, 320, 60}, 1599, 1019, PicturePoint{639, 479}},
        {{2, 320, 60}, 1600, 1019, std::nullopt},
        {{3, -1, -2}, 0, 0, PicturePoint{0, 0}},         // a cut picture: its edge pixels shrink
        {{3, -1, -2}, 1, 1, PicturePoint{0, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PicturePointAt(c.fit, c.x, c.y), c.wanted)
            << "(" << c.x << ", " << c.y << ") at scale " << c.fit.scale << " from " << c.fit.left << ", " << c.fit.top;
}

// A press lands on the picture pixel that is shown where it was made.
TEST(WindowScale, APressFindsThePixelTheWindowShowsThere) {
    const PaletteImage image = Pattern();
    const auto pixelOf = PixelValues();
    const std::pair<int, int> sizes[] = {{640, 480}, {1600, 1200}, {1923, 1445}, {600, 400}};
    for (const auto& [width, height] : sizes) {
        const PictureFit fit = LargestFit(width, height);
        std::vector<uint32_t> area(std::size_t(width) * height, kUntouched);
        DrawScaled(image, pixelOf, fit, reinterpret_cast<uint8_t*>(area.data()), width * 4, width, height);
        int wrong = 0;
        for (int y = 0; y < height && wrong < 5; ++y)
            for (int x = 0; x < width && wrong < 5; ++x) {
                const auto point = PicturePointAt(fit, x, y);
                const uint32_t wanted = point ? pixelOf[image.at(point->x, point->y)] : kUntouched;
                if (area[std::size_t(y) * width + x] != wanted) {
                    ADD_FAILURE() << width << " x " << height << ": a press at (" << x << ", " << y << ") finds "
                                  << (point ? "a picture pixel not shown there" : "no picture pixel");
                    ++wrong;
                }
            }
    }
}

TEST(WindowScale, ChangedPartsAreTheRunsOfChangedRowsWithTheirChangedColumns) {
    const PaletteImage before = Pattern();
    PaletteImage now = before;
    const auto change = [&](int x, int y) { now.set(x, y, uint8_t(now.at(x, y) ^ 1)); };
    EXPECT_TRUE(ChangedParts(before, now, 16).empty());
    change(10, 3);
    change(12, 4);   // the same run as row 3
    change(0, 9);
    change(639, 9);  // a second run, the whole width
    change(300, 479);
    const std::vector<PictureArea> parts = ChangedParts(before, now, 16);
    ASSERT_EQ(parts.size(), 3u);
    const std::vector<std::array<int, 4>> wanted = {{10, 3, 12, 4}, {0, 9, 639, 9}, {300, 479, 300, 479}};
    for (std::size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ((std::array<int, 4>{parts[i].x1, parts[i].y1, parts[i].x2, parts[i].y2}), wanted[i]) << "part " << i;
    // Beyond the limit, one part around them all.
    const std::vector<PictureArea> merged = ChangedParts(before, now, 2);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ((std::array<int, 4>{merged[0].x1, merged[0].y1, merged[0].x2, merged[0].y2}),
              (std::array<int, 4>{0, 3, 639, 479}));
}

}  // namespace
