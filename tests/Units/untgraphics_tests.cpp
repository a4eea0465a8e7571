// The screen primitives every screen shares, checked on the headless picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "UNTGRAPHICS.h"
#include "PlatformContext.h"
#include "WinGraph.h"
#include "headless.h"
#include "palette.h"
#include "runerror.h"

using namespace UNTGRAPHICS;

namespace {

// Remembers the caption the window was opened with.
struct CaptionBackend : HeadlessBackend {
    bool open(std::string_view caption, std::string& why) override {
        // The parameter hides the member, hence this->. The member is a string and keeps its own
        // copy, because the view need not outlive the call.
        this->caption = caption;
        return HeadlessBackend::open(caption, why);
    }
    std::string caption;
};

class Screen : public ::testing::Test {
protected:
    // The members below are constructed before SetUp runs, so GRHAALDRIVER opens its window on the
    // CaptionBackend.
    void SetUp() override { GRHAALDRIVER(); }
    PlatformContext platform{std::make_unique<CaptionBackend>()};
    CaptionBackend& backend = platform.backendAs<CaptionBackend>();
};

bool Inside(int x, int y, int x1, int y1, int x2, int y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// Compares the whole picture with the palette index that `expected` gives for each pixel, so stray
// drawing outside the tested shape fails too.
void ExpectImage(const std::function<uint8_t(int, int)>& expected) {
    int wrong = 0;
    for (int y = 0; y < PaletteImage::kHeight; ++y) {
        for (int x = 0; x < PaletteImage::kWidth; ++x) {
            if (GraphImage().at(x, y) == expected(x, y)) continue;
            // Only the first five differences are printed, but counting goes on, so the final
            // check shows how many pixels are wrong.
            if (++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                              << int(GraphImage().at(x, y)) << ", expected " << int(expected(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Screen, GrhaaldriverOpensTheWindowWithItsCaption) {
    EXPECT_TRUE(backend.isOpen());
    EXPECT_EQ(backend.caption, "Morvenbek data presentation");
    EXPECT_TRUE(GraphIsOpen());
}

TEST_F(Screen, GrschermClearsTheWholeWindowAndLeavesTheDrawingColour) {
    GRSCHERM(Red, Blue);
    // Leaves a small viewport and a red fill behind: GRSCHERM must undo the first and keep the
    // second.
    SetViewPort(10, 10, 20, 20, true);  // a screen always starts on the whole window
    SetFillStyle(SolidFill, Red);
    GRSCHERM(Yellow, Black);
    ExpectImage([](int, int) { return 0; });
    EXPECT_EQ(GetColor(), Yellow);
    EXPECT_EQ(kPalette[GetColor()], (Rgb{252, 252, 84}));
    // This corner lies outside the viewport of 10 to 20, so the bar would be clipped away if that
    // were still in force.
    Bar(630, 470, 639, 479);  // the fill from before the screen, now anywhere
    ExpectImage([](int x, int y) { return Inside(x, y, 630, 470, 639, 479) ? 4 : 0; });
}

TEST_F(Screen, GretiketFramesInTheForegroundAndFillsInsideWithTheBackground) {
    GRSCHERM(Yellow, Black);
    GRETIKET(70, 80, 580, 370, Yellow, Blue);
    ExpectImage([](int x, int y) {
        // The inside is tested first because the outer rectangle contains it; what remains of the
        // outer one is the frame, one pixel wide.
        if (Inside(x, y, 71, 81, 579, 369)) return 1;
        return Inside(x, y, 70, 80, 580, 370) ? 14 : 0;
    });
    EXPECT_EQ(GetColor(), Yellow);
    Bar(0, 0, 0, 0);  // the fill stays the box colour
    EXPECT_EQ(GraphImage().at(0, 0), 1);
}

TEST_F(Screen, GretiketFillStopsAtForegroundPixelsInsideTheBox) {
    GRSCHERM(Yellow, Black);
    // Drawn in yellow, the colour GRSCHERM has just set, so this outline has the frame colour of
    // the box that follows.
    Rectangle(200, 200, 220, 210);  // already on screen in the frame colour
    GRETIKET(70, 80, 580, 370, Yellow, Blue);
    EXPECT_EQ(GraphImage().at(210, 205), 0);  // enclosed by yellow: left black
    EXPECT_EQ(GraphImage().at(200, 200), 14);
    // Just left of the small rectangle, where the fill must have arrived; this shows that it ran
    // around the outline.
    EXPECT_EQ(GraphImage().at(199, 200), 1);
}

TEST_F(Screen, GretiketInRedOverARedBoxChangesNothing) {
    GRSCHERM(Yellow, Black);
    GRETIKET(178, 452, 465, 476, Red, Red);
    GRKLEUR(Yellow);
    OutTextXY(180, 456, "Nederlands  English");
    Rectangle(274, 453, 371, 475);
    // A copy by value keeps the picture as it was while the second call draws. The yellow text and
    // rectangle inside the red box must survive that call.
    const PaletteImage before = GraphImage();
    GRETIKET(178, 452, 465, 476, Red, Red);
    EXPECT_EQ(GraphImage(), before);
    EXPECT_EQ(GetColor(), Red);
}

TEST_F(Screen, GretiketStartBeyondTheCoordinateRangeIsARangeError) {
    try {
        GRETIKET(32766, 0, 32767, 10, Yellow, Blue);
        // Reached only when nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "no run-time error";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code, kErrorRange);
    }
}

TEST_F(Screen, GrkleurSetsTheDrawingAndTheFillColour) {
    GRSCHERM(Yellow, Black);
    GRKLEUR(Red);
    // The line shows the drawing colour and the bar the fill colour. Had GRKLEUR set only one of
    // them, row 0 or rows 5 and 6 would not be red.
    Line(0, 0, 9, 0);
    Bar(0, 5, 9, 6);
    ExpectImage([](int x, int y) { return x <= 9 && (y == 0 || y == 5 || y == 6) ? 4 : 0; });
}

}  // namespace
