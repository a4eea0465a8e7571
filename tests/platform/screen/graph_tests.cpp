// The graphics unit drawing into its palette image, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "Painter.h"
#include "PlatformContext.h"
#include "WinGraph.h"
#include "font.h"
#include "headless.h"
#include "headless_window.h"

namespace {

// Pixel checks take coordinates from 0 to kW - 1 and 0 to kH - 1, and every scan below covers that
// whole range.
constexpr int kW = PaletteImage::kWidth;
constexpr int kH = PaletteImage::kHeight;

// Tests on this fixture draw without calling InitGraph first. They rely on the base class having
// the window open, black and in the default drawing state.
class Graph : public testing_support::HeadlessWindowTest {};

// Every pixel of the window is expected(x, y); reports the first few that are not.
void ExpectImage(const std::function<uint8_t(int, int)>& expected) {
    // Counts every mismatch but prints only the first five, so one badly wrong picture does not
    // flood the log. The final check on the count still carries the full number.
    int wrong = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (GraphImage().at(x, y) == expected(x, y)) continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is "
                              << int(GraphImage().at(x, y)) << ", expected " << int(expected(x, y));
        }
    }
    EXPECT_EQ(wrong, 0);
}

// All four limits are inclusive, and a reversed box holds no point. A frame one pixel wide is
// written as the outer box and not the box one pixel smaller on each side.
bool Inside(int x, int y, int x1, int y1, int x2, int y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// The box (inclusive) around every pixel that differs from `entry`; empty (x1 > x2) if none.
struct Extent {
    // The limits start inside out, so the first differing pixel replaces all four. If no pixel
    // differs, x1 stays at kW and x2 at -1, which callers use to detect an empty result.
    int x1 = kW, y1 = kH, x2 = -1, y2 = -1;
};
Extent ExtentNot(uint8_t entry) {
    Extent e;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (GraphImage().at(x, y) == entry) continue;
            // The whole right side is computed from the old limits before the assignment, so the
            // four values cannot disturb each other.
            e = {std::min(e.x1, x), std::min(e.y1, y), std::max(e.x2, x), std::max(e.y2, y)};
        }
    }
    return e;
}

// ClearViewPort fills only the current viewport, so this covers the window only while the viewport
// is the whole window. The background colour stays changed afterwards, but the drawing colour does
// not.
void FillWindow(uint32_t colour) {
    SetBkColor(colour);
    ClearViewPort();
}

TEST(GraphOpen, NamedColoursAreTheirCustomaryPaletteEntriesOnceTheWindowIsOpen) {
    PlatformContext platform(std::make_unique<HeadlessBackend>());
    int16_t driver = 2, mode = 4;
    InitGraph(driver, mode, "colours");
    // The array is filled after InitGraph because the names are checked with the window open. The
    // index is the expected entry, and the other tests depend on it when they compare pixels with
    // plain numbers such as 14 for Yellow or 4 for Red.
    const uint32_t named[16] = {Black,    Blue,         Green,    Cyan,      Red,        Magenta,
                                Brown,    LightGray,    DarkGray, LightBlue, LightGreen, LightCyan,
                                LightRed, LightMagenta, Yellow,   White};
    for (uint32_t entry = 0; entry < 16; ++entry) EXPECT_EQ(named[entry], entry);
}

TEST(GraphOpen, OpensTheBackendOnlyForTheSixteenColourMode) {
    PlatformContext platform(std::make_unique<HeadlessBackend>());
    HeadlessBackend& backend = platform.backendAs<HeadlessBackend>();
    // An unsupported pair must leave the backend untouched. wasOpened tells this more strictly
    // than isOpen, which would also be false after an open followed by a close.
    int16_t driver = 9, mode = 2;
    InitGraph(driver, mode, "refused");
    EXPECT_FALSE(backend.wasOpened());
    EXPECT_FALSE(GraphIsOpen());
    driver = 2;
    mode = 4;
    InitGraph(driver, mode, "accepted");
    EXPECT_TRUE(backend.isOpen());
    EXPECT_TRUE(GraphIsOpen());
    CloseGraph();
    // The second call checks that closing a closed window does no harm.
    CloseGraph();
    EXPECT_FALSE(backend.isOpen());
    EXPECT_FALSE(GraphIsOpen());
}

TEST(GraphOpen, ThrowsNoWindowErrorWithTheBackendsReason) {
    struct NoDisplay : HeadlessBackend {
        // The reason travels through the reference parameter. InitGraph has to turn the false
        // result into an exception that carries this text.
        bool open(std::string_view, std::string& why) override {
            why = "no display";
            return false;
        }
    };
    PlatformContext platform(std::make_unique<NoDisplay>());
    int16_t driver = 2, mode = 4;
    // Written as try and catch because the message is checked too. The failure line is reached
    // only if InitGraph returns normally.
    try {
        InitGraph(driver, mode, "x");
        ADD_FAILURE() << "InitGraph did not throw";
    } catch (const NoWindowError& error) {
        EXPECT_STREQ(error.what(), "no display");
    }
    EXPECT_FALSE(GraphIsOpen());
}

// The text size at opening is checked by TextSetsExactlyTheGlyphPixelsOfEachCell.
TEST_F(Graph, OpensBlackWithWhiteSolidDrawing) {
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), 479);
    EXPECT_EQ(GetColor(), White);
    ExpectImage([](int, int) { return 0; });
    // No colour or style has been set, so the pixels show the defaults: the bar the fill colour,
    // the line the drawing colour and style. The line is four pixels long because a dotted one
    // would leave x = 2 empty.
    Bar(0, 0, 1, 0);
    Line(0, 1, 3, 1);
    ExpectImage(
        [](int x, int y) { return Inside(x, y, 0, 0, 1, 0) || Inside(x, y, 0, 1, 3, 1) ? 15 : 0; });
}

TEST_F(Graph, InitGraphClearsThePictureAndResetsTheState) {
    // Each setting is moved away from its default first, so one that InitGraph failed to reset
    // would show in the colour check or in the two shapes drawn afterwards.
    SetColor(Red);
    SetFillStyle(SolidFill, Blue);
    SetLineStyle(DottedLn, 0, 1);
    SetViewPort(10, 10, 20, 20, true);
    Bar(0, 0, 5, 5);
    int16_t driver = 2, mode = 4;
    InitGraph(driver, mode, "again");
    EXPECT_EQ(GetColor(), White);
    ExpectImage([](int, int) { return 0; });
    // With the old viewport still in force the origin would be (10, 10), and this bar would start
    // at (640, 480), outside the window.
    Bar(630, 470, 639, 479);  // whole-window viewport, white fill
    Line(0, 0, 3, 0);         // solid again
    ExpectImage([](int x, int y) {
        return Inside(x, y, 630, 470, 639, 479) || Inside(x, y, 0, 0, 3, 0) ? 15 : 0;
    });
}

TEST_F(Graph, GenerationChangesWithEveryDrawingCall) {
    const std::function<void()> calls[] = {
        [] { ClearViewPort(); },  [] { Rectangle(1, 1, 5, 5); },
        [] { Bar(1, 1, 5, 5); },  [] { FloodFill(100, 100, Red); },
        [] { Line(0, 0, 9, 9); }, [] { OutTextXY(0, 0, "A"); },
    };
    for (const auto& call : calls) {
        // Only a change is asked for, not a step of one. The calls run one after the other on the
        // same picture, so each compares with the number its predecessor left.
        const uint64_t before = GraphGeneration();
        call();
        EXPECT_NE(GraphGeneration(), before);
    }
}

struct RectCase {
    int16_t x1, y1, x2, y2;
    // Tells for a window pixel whether the rectangle should have set it. For reversed corners it
    // is false everywhere.
    std::function<bool(int, int)> drawn;
};

TEST_F(Graph, RectangleDrawsItsFourEdgesCornersIncluded) {
    // After the ordinary frame come the degenerate shapes: a single point, a column one pixel
    // wide, then x2 below x1 and y2 below y1, which must draw nothing rather than swap the
    // corners.
    const RectCase cases[] = {
        {10, 20, 30, 40,
         [](int x, int y) {
             // The box from (10, 20) to (30, 40) without the one from (11, 21) to (29, 39): (11,
             // 20) is on the edge and expected, (11, 21) is inside and must stay black.
             return Inside(x, y, 10, 20, 30, 40) && !Inside(x, y, 11, 21, 29, 39);
         }},
        {100, 200, 100, 200, [](int x, int y) { return x == 100 && y == 200; }},
        {5, 7, 5, 9, [](int x, int y) { return x == 5 && y >= 7 && y <= 9; }},
        {31, 20, 30, 40, [](int, int) { return false; }},
        {10, 41, 30, 40, [](int, int) { return false; }},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        // Clears the previous case's frame, since the comparison covers the whole window.
        FillWindow(Black);
        SetColor(Yellow);
        Rectangle(c.x1, c.y1, c.x2, c.y2);
        ExpectImage([&](int x, int y) { return c.drawn(x, y) ? 14 : 0; });
    }
}

TEST_F(Graph, BarFillsInclusiveWithTheFillColourAndNothingWhenReversed) {
    // Bar must ignore the drawing colour. Making it differ from the fill colour means an outline
    // in Yellow would be noticed.
    SetColor(Yellow);
    SetFillStyle(SolidFill, Red);
    Bar(10, 20, 12, 25);
    Bar(50, 50, 49, 60);
    Bar(50, 50, 60, 49);
    ExpectImage([](int x, int y) { return Inside(x, y, 10, 20, 12, 25) ? 4 : 0; });
}

TEST_F(Graph, LineSetsBothEndsInAnyDirection) {
    // Rightwards, leftwards, down, diagonal, and a shallow line running left and down. Only the
    // end points are checked in this loop; the exact pixels follow below.
    const int16_t lines[][4] = {
        {3, 5, 9, 5}, {9, 5, 3, 5}, {7, 1, 7, 8}, {0, 0, 4, 4}, {20, 10, 10, 15}};
    for (const auto& l : lines) {
        FillWindow(Black);
        SetColor(Red);
        Line(l[0], l[1], l[2], l[3]);
        EXPECT_EQ(GraphImage().at(l[0], l[1]), 4);
        EXPECT_EQ(GraphImage().at(l[2], l[3]), 4);
    }
    // FillWindow leaves the drawing colour alone, so the lines below are still Red.
    FillWindow(Black);
    Line(0, 0, 4, 4);
    ExpectImage([](int x, int y) { return x == y && x <= 4 ? 4 : 0; });
    FillWindow(Black);
    // It spans ten columns and five rows, so x is the leading direction: columns 10 to 20 must
    // each hold exactly one pixel, with no gap and no doubled step.
    Line(20, 10, 10, 15);  // one pixel per column on a shallow line
    for (int x = 10; x <= 20; ++x) {
        int set = 0;
        for (int y = 0; y < 30; ++y) set += GraphImage().at(x, y) == 4;
        EXPECT_EQ(set, 1) << "column " << x;
    }
}

TEST_F(Graph, DottedLineSetsTwoSkipsTwoLeavesGapsAndSetsItsEndPoint) {
    // A background other than black shows that the gaps are left as they were and not painted with
    // entry 0.
    FillWindow(Blue);
    SetColor(Yellow);
    SetLineStyle(DottedLn, 0, 1);
    Line(10, 10, 20, 10);  // pixel 10 (x = 20) falls in a gap but is the end point
    Line(30, 5, 30, 12);
    ExpectImage([](int x, int y) {
        // Offsets 0, 1, 4, 5, 8 and 9 are set. Offset 10 gives 10 % 4 = 2, a gap, so x = 20 needs
        // its own condition.
        if (y == 10 && x >= 10 && x <= 20) return (x - 10) % 4 < 2 || x == 20 ? 14 : 1;
        // The same count runs down the column: y 5, 6, 9 and 10 are set, and y = 12 at offset 7 is
        // a gap that is filled only as the end point.
        if (x == 30 && y >= 5 && y <= 12) return (y - 5) % 4 < 2 || y == 12 ? 14 : 1;
        return 1;
    });
    // Drawing over the same row must fill the old gaps, which shows that the pattern went back to
    // solid.
    SetLineStyle(SolidLn, 0, 1);
    Line(10, 10, 20, 10);
    for (int x = 10; x <= 20; ++x) EXPECT_EQ(GraphImage().at(x, 10), 14);
}

TEST_F(Graph, FloodFillCoversTheWholeWindowWhenNoBorderIsInTheWay) {
    SetFillStyle(SolidFill, Blue);
    // The window holds no Yellow pixel, so only the window's edges can stop the fill, and it has
    // to reach every corner from the middle.
    FloodFill(320, 240, Yellow);
    ExpectImage([](int, int) { return 1; });
}

TEST_F(Graph, FloodFillStopsAtBorderPixelsAndCrossesOtherColours) {
    SetColor(Yellow);
    Rectangle(100, 100, 200, 150);
    Rectangle(120, 110, 130, 120);  // an island in the border colour: its inside stays
    SetColor(Blue);
    // This line runs the full inner height, so the fill can reach columns 151 to 199 only by
    // crossing it. A fill that stopped at pixels already in its own colour would leave them black.
    Line(150, 101, 150, 149);  // already the fill colour: not a border
    SetColor(Red);
    Line(160, 101, 160, 149);  // another colour: filled over
    SetFillStyle(SolidFill, Blue);
    FloodFill(102, 102, Yellow);
    ExpectImage([](int x, int y) {
        // The order of the tests matters. The island lies within the outer rectangle, so its frame
        // and its inside must be decided before the last line calls everything left inside blue.
        if (Inside(x, y, 100, 100, 200, 150) && !Inside(x, y, 101, 101, 199, 149)) return 14;
        if (Inside(x, y, 120, 110, 130, 120) && !Inside(x, y, 121, 111, 129, 119)) return 14;
        if (Inside(x, y, 121, 111, 129, 119)) return 0;
        return Inside(x, y, 101, 101, 199, 149) ? 1 : 0;
    });
}

TEST_F(Graph, FloodFillFromABorderPixelFillsNothing) {
    SetColor(Yellow);
    Rectangle(10, 10, 20, 20);
    SetFillStyle(SolidFill, Blue);
    // The start (10, 15) lies on the rectangle's left edge. Neither the edge nor the area on
    // either side of it may change.
    FloodFill(10, 15, Yellow);
    ExpectImage([](int x, int y) {
        return Inside(x, y, 10, 10, 20, 20) && !Inside(x, y, 11, 11, 19, 19) ? 14 : 0;
    });
}

TEST_F(Graph, ViewportMovesTheOriginAndClipsEveryOperation) {
    SetViewPort(100, 50, 199, 99, true);
    SetFillStyle(SolidFill, Blue);
    SetColor(Yellow);
    // Moved by the origin this is (80, 30) to (130, 60), and clipping leaves (100, 50) to (130,
    // 60). The pixel checks below use that lower right corner.
    Bar(-20, -20, 30, 10);
    Line(-50, 20, 500, 20);
    // The upper left corner lands on (190, 90), and the right and bottom edges fall outside the
    // viewport. What remains is a yellow angle that closes off the viewport's last corner.
    Rectangle(90, 40, 200, 200);
    OutTextXY(96, 30, "WW");
    FloodFill(50, 30, Yellow);  // below the line: fills up to the viewport's edges
    // The extent shows that nothing escaped the viewport and also that the drawing reached all
    // four of its sides.
    const Extent e = ExtentNot(0);
    EXPECT_EQ(e.x1, 100);
    EXPECT_EQ(e.y1, 50);
    EXPECT_EQ(e.x2, 199);
    EXPECT_EQ(e.y2, 99);
    EXPECT_EQ(GraphImage().at(100, 50), 1);  // the bar from the viewport's origin
    EXPECT_EQ(GraphImage().at(130, 60), 1);
    // One pixel right of the bar and above the line: still black, so the flood fill did not cross
    // the line.
    EXPECT_EQ(GraphImage().at(131, 60), 0);
    EXPECT_EQ(GraphImage().at(150, 70), 14);  // the line at relative y 20
    EXPECT_EQ(GraphImage().at(190, 90), 14);  // the rectangle's corner
    EXPECT_EQ(GraphImage().at(150, 99), 1);   // flood-filled
    EXPECT_EQ(GraphImage().at(199, 99), 0);   // inside the rectangle: not reached
}

TEST_F(Graph, ViewportWithoutClipDrawsOutsideIt) {
    SetViewPort(100, 50, 199, 99, false);
    SetColor(Yellow);
    // The viewport still moves the origin, giving x 90 to 250 at y = 50. Both ends lie beyond its
    // columns 100 to 199 and must be drawn.
    Line(-10, 0, 150, 0);
    ExpectImage([](int x, int y) { return y == 50 && x >= 90 && x <= 250 ? 14 : 0; });
}

TEST_F(Graph, ClearViewPortFillsOnlyTheViewportAndKeepsTheFill) {
    SetFillStyle(SolidFill, Red);
    SetViewPort(10, 20, 29, 39, true);
    SetBkColor(Blue);
    ClearViewPort();
    ExpectImage([](int x, int y) { return Inside(x, y, 10, 20, 29, 39) ? 1 : 0; });
    // A single pixel at the viewport's origin, window pixel (10, 20). Red there means clearing
    // used the background colour without replacing the fill colour.
    Bar(0, 0, 0, 0);
    EXPECT_EQ(GraphImage().at(10, 20), 4);
}

TEST_F(Graph, ReversedViewportChangesNothing) {
    // The first call has its x limits reversed, the second its y limits. Had either been accepted,
    // the pixel drawn next would have moved to (10, 10) or been clipped.
    SetViewPort(10, 10, 5, 20, true);
    SetViewPort(10, 10, 20, 5, true);
    Rectangle(0, 0, 0, 0);
    ExpectImage([](int x, int y) { return x == 0 && y == 0 ? 15 : 0; });
}

// Text: glyph cells, transparency and erase-by-redraw.

TEST_F(Graph, TextSetsExactlyTheGlyphPixelsOfEachCell) {
    FillWindow(Blue);
    SetColor(Yellow);
    OutTextXY(40, 30, "Ag\xfc");
    const std::string text = "Ag\xfc";
    ExpectImage([&](int x, int y) {
        // At size 2 a cell is 8 by 16 pixels. Integer division rounds towards zero, so x = 39 also
        // gives cell 0; the separate test for x < 40 keeps those columns out.
        const int i = (x - 40) / 8;
        if (x < 40 || i >= 3 || y < 30 || y >= 46) return 1;
        const GlyphCell cell = Glyph(2, uint8_t(text[i]));
        // Bit 31 of a row is the cell's leftmost pixel. For x = 40 the shift is 31, for x = 47 it
        // is 24, and x = 48 starts the next cell at 31 again.
        return (cell.rows[y - 30] >> (31 - (x - 40 - 8 * i))) & 1 ? 14 : 1;
    });
}

TEST_F(Graph, TextLinesStayInTheirCellRows) {
    struct Case {
        uint16_t size;
        int16_t x, y;
    };
    // Mixes tall, accented and descending glyphs, so that both the top and the bottom of the cells
    // are tried. It is ten bytes long, which at size 2 makes 80 columns, x 96 to 175.
    const std::string text = "Gg|\xc4(yj_Q\x8b";
    for (const Case c : {Case{2, 96, 104}, Case{4, 90, 10}}) {
        SCOPED_TRACE(c.size);
        FillWindow(Black);
        SetTextStyle(0, 0, c.size);
        OutTextXY(c.x, c.y, text);
        const Extent e = ExtentNot(0);
        // An empty extent would satisfy several of the limits below by accident, so the test stops
        // here if nothing was drawn.
        ASSERT_LE(e.x1, e.x2) << "nothing drawn";
        // At size 2 the cells cover rows 104 to 119, and the lowest ink must be at row 116 or
        // below.
        EXPECT_GE(e.y2, c.y + 6 * c.size);  // the descenders reach the cell's lowest quarter
        EXPECT_GE(e.y1, c.y);
        EXPECT_LE(e.y2, c.y + 8 * c.size - 1);
        EXPECT_GE(e.x1, c.x);
        EXPECT_LE(e.x2, c.x + 4 * c.size * int(text.size()) - 1);
    }
}

TEST_F(Graph, TextDrawnAgainIsIdenticalAndRedrawnInTheBackgroundIsErased) {
    // The literal is split because a hex escape takes in every hex digit that follows: without the
    // break, the b and e of "ber" would become part of the escape.
    const char* const kLabel = "-1j -3m UIT COR \xfc" "ber";
    for (uint16_t size : {2, 4}) {
        FillWindow(Blue);
        SetColor(Red);
        Rectangle(80, 100, 300, 130);  // something under the text that must survive
        const PaletteImage before = GraphImage();
        SetTextStyle(0, 0, size);
        SetColor(Yellow);
        OutTextXY(90, 105, kLabel);
        const PaletteImage once = GraphImage();
        EXPECT_NE(once, before);
        OutTextXY(90, 105, kLabel);
        EXPECT_EQ(GraphImage(), once);
        // Text sets only its glyph pixels, so drawing the same label in the background colour
        // removes exactly those pixels, including any that lay on the red frame.
        SetColor(Blue);
        OutTextXY(90, 105, kLabel);
        SetColor(Red);
        // At size 4 the cells reach down to row 136 and across column 300, so the label can cut
        // through the frame. Drawing the frame again repairs it before the comparison.
        Rectangle(80, 100, 300, 130);
        EXPECT_EQ(GraphImage(), before);
    }
}

TEST_F(Graph, TextIsClippedToTheViewport) {
    OutTextXY(96, 100, "MMMM");
    const PaletteImage whole = GraphImage();
    // This must come before SetViewPort. Afterwards it would clear only the viewport and leave the
    // rest of the first text standing.
    FillWindow(Black);
    // The text covers x 96 to 127 and y 100 to 115. This viewport keeps the first cell's columns
    // and only its rows 100 to 109, so clipping cuts inside a cell.
    SetViewPort(0, 0, 103, 109, true);
    OutTextXY(96, 100, "MMMM");
    ExpectImage([&](int x, int y) { return x <= 103 && y <= 109 ? whole.at(x, y) : 0; });
    // Without this check, two empty pictures would pass the comparison too.
    EXPECT_NE(ExtentNot(0).x2, -1);
}

TEST_F(Graph, ArgumentsAtTheEndsOfTheirRangeDrawOnlyInsideTheWindow) {
    SetFillStyle(SolidFill, Red);
    Bar(-32768, -32768, 32767, 32767);
    ExpectImage([](int, int) { return 4; });
    SetColor(Yellow);
    // The ends are 65535 apart, more than an int16_t can hold. Inside the window the line must
    // still be the exact diagonal.
    Line(-32768, -32768, 32767, 32767);
    // All four edges lie outside the window. Together with the text below, this checks that far
    // coordinates do not wrap round into the picture.
    Rectangle(-32768, -32768, 32767, 32767);
    OutTextXY(32760, 32760, "A");
    OutTextXY(-32768, 0, "A");
    for (int i = 0; i < kH; ++i) EXPECT_EQ(GraphImage().at(i, i), 14);
}

// The painter on a picture of its own: the same drawing, with no run involved.

// A picture whose every pixel differs from its neighbours' (entries 1 to 13), so a pixel written
// back wrongly shows.
PaletteImage Marked() {
    // Going right changes the sum by 1 and going down by 3, neither a multiple of 13, so
    // neighbours differ. Entries 0, 14 and 15 do not occur and are free for drawing.
    PaletteImage image;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) image.set(x, y, uint8_t(1 + (x + 3 * y) % 13));
    return image;
}

struct TextCase {
    // Becomes part of the test's name, so it must be unique in its list and made of characters
    // googletest accepts there.
    const char* name;
    int size, x, y;
    // Window coordinates, inclusive. By default they cover the whole picture, while x and y above
    // count from this viewport's corner.
    int viewX1 = 0, viewY1 = 0, viewX2 = kW - 1, viewY2 = kH - 1;  // clipping on
};

class PainterText : public testing::TestWithParam<TextCase> {};

TEST_P(PainterText, SetsExactlyTheGlyphPixelsInsideTheClipAndLeavesEveryOtherPixel) {
    const TextCase& c = GetParam();
    const std::string text = "Mg\xfc#";
    const PaletteImage before = Marked();
    PaletteImage picture = before;
    Painter painter(picture);
    painter.setViewport(c.viewX1, c.viewY1, c.viewX2, c.viewY2, true);
    painter.state().colour = 15;  // an entry the marked picture does not hold
    painter.state().textSize = c.size;
    painter.text(c.x, c.y, text);

    int wrong = 0, inked = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // Position within the text. For a viewport at (100, 100) and text at (2, 3), the first
            // cell starts at (102, 103).
            const int dx = x - (c.viewX1 + c.x), dy = y - (c.viewY1 + c.y);
            // The blank glyph is asked only for the cell's size, which is the same for every byte.
            const GlyphCell cell = Glyph(c.size, ' ');
            // Left of the text dx is negative, and -5 / 8 would round to 0 and count as the first
            // letter, so -1 marks those columns instead.
            const int i = dx >= 0 ? dx / cell.width : -1;
            bool ink = false;
            if (i >= 0 && i < int(text.size()) && dy >= 0 && dy < cell.height && Inside(x, y, c.viewX1, c.viewY1, c.viewX2, c.viewY2)) {
                const GlyphCell glyph = Glyph(c.size, uint8_t(text[std::size_t(i)]));
                ink = (glyph.rows[dy] >> (31 - (dx - i * cell.width))) & 1;
            }
            inked += ink;
            const uint8_t expected = ink ? 15 : before.at(x, y);
            if (picture.at(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(picture.at(x, y)) << ", expected "
                              << int(expected);
        }
    }
    EXPECT_EQ(wrong, 0);
    // A case clipped away completely would match the untouched picture and prove nothing.
    EXPECT_GT(inked, 0) << "the case must reach some pixel";
}

// The positions cut the four cells at each edge. At size 2 and x = 613 the last cell covers 637 to
// 644, so three of its columns remain; at (-5, -7) the first cell loses five columns and seven
// rows.
INSTANTIATE_TEST_SUITE_P(
    Positions, PainterText,
    testing::Values(TextCase{"Inside", 2, 100, 100}, TextCase{"LeftTopOutside", 2, -5, -7},
                    TextCase{"RightEdgeInsideARow", 2, 613, 200}, TextCase{"BottomRightCorner", 2, 615, 470},
                    TextCase{"SizeOneAtTheEnd", 1, 626, 474}, TextCase{"SizeFiveAcrossTheRightEdge", 5, 590, 450},
                    TextCase{"SizeThreeTwoGroupsPerRow", 3, 33, 7},
                    TextCase{"ViewportCutsThroughACell", 2, 2, 3, 100, 100, 112, 109},
                    TextCase{"ViewportAtTheBottomRight", 4, 0, 0, 620, 460, 639, 479}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// Straight lines with a pattern that are cut by the clip keep counting the pattern from their
// first pixel, in their own direction; the end point is set when it lies inside.
struct StraightCase {
    const char* name;
    int x1, y1, x2, y2;
    // Read from bit 15 downwards, one bit for each pixel, starting again after 16.
    uint16_t pattern;
};

class PainterStraightLine : public testing::TestWithParam<StraightCase> {};

TEST_P(PainterStraightLine, SetsThePatternPixelsInsideThePictureAndNothingElse) {
    const StraightCase& c = GetParam();
    const PaletteImage before = Marked();
    PaletteImage picture = before;
    Painter painter(picture);
    painter.state().colour = 15;
    painter.state().linePattern = c.pattern;
    painter.line(c.x1, c.y1, c.x2, c.y2);

    PaletteImage expected = before;
    const int n = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    // Each step moves x and y by their signs alone, so the expected picture is right only for
    // horizontal, vertical and 45 degree lines. Other slopes do not belong in the case list.
    const int sx = c.x2 > c.x1 ? 1 : c.x2 < c.x1 ? -1 : 0, sy = c.y2 > c.y1 ? 1 : c.y2 < c.y1 ? -1 : 0;
    for (int i = 0; i <= n; ++i) {
        const int x = c.x1 + sx * i, y = c.y1 + sy * i;
        // The index counts from the line's first pixel even when that is outside. With 0xF0A5 from
        // x = 600, offsets 0 to 3 are set and 4 to 7 clear; x = 639 is offset 39, and 39 % 16 = 7,
        // so it stays. The end point ignores the pattern but not the clip.
        if ((i == n || (c.pattern >> (15 - i % 16)) & 1) && Inside(x, y, 0, 0, kW - 1, kH - 1)) expected.set(x, y, 15);
    }
    EXPECT_NE(expected, before) << "the case must reach some pixel";
    EXPECT_EQ(picture, expected);
    // Adds the places of the first five differences. The counter is declared in the outer loop so
    // that it runs on across rows.
    for (int y = 0, shown = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (picture.at(x, y) != expected.at(x, y) && ++shown <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << int(picture.at(x, y));
}

// OnePoint has no steps, so its only pixel is the end point and is set despite an empty pattern.
// DottedEndingInside sets just x = 630, from bit 15, and the end at 635.
INSTANTIATE_TEST_SUITE_P(
    Lines, PainterStraightLine,
    testing::Values(StraightCase{"SolidAcrossTheLeftEdge", -7, 5, 30, 5, 0xFFFF},
                    StraightCase{"DottedAcrossTheLeftEdge", -7, 5, 30, 5, kDottedPattern},
                    StraightCase{"DottedBackwardsAcrossTheLeftEdge", 30, 9, -7, 9, kDottedPattern},
                    StraightCase{"OwnPatternAcrossTheRightEdge", 600, 479, 700, 479, 0xF0A5},
                    StraightCase{"SolidUpwardsAcrossTheTop", 639, 40, 639, -20, 0xFFFF},
                    StraightCase{"DottedDownAcrossTheBottom", 3, 450, 3, 500, kDottedPattern},
                    StraightCase{"DottedEndingInside", 630, 100, 635, 100, 0x8000},
                    StraightCase{"OnePoint", 17, 17, 17, 17, 0x0000}),
    [](const testing::TestParamInfo<StraightCase>& info) { return std::string(info.param.name); });

TEST_F(Graph, APainterOnItsOwnPictureLeavesTheRunsPictureAndDrawingStateAlone) {
    SetColor(Yellow);
    Line(0, 0, 50, 0);
    // Both are taken after the run's own line, so any later difference can come only from the
    // separate painter.
    const PaletteImage runPicture = GraphImage();
    const uint64_t generation = GraphGeneration();

    PaletteImage own;
    Painter painter(own);
    painter.state().colour = Red;
    painter.state().fillColour = Green;
    painter.bar(10, 10, 20, 20);
    // The same pixels as the run's line but in Red, so a painter that reached the run's picture
    // would change it visibly.
    painter.line(0, 0, 50, 0);
    painter.text(30, 30, "A");

    // Shows that the painter did draw, since otherwise the unchanged run below would mean little.
    EXPECT_EQ(own.at(15, 15), Green);
    EXPECT_EQ(own.at(25, 0), Red);
    EXPECT_EQ(GraphImage(), runPicture);
    EXPECT_EQ(GraphGeneration(), generation);
    EXPECT_EQ(GetColor(), Yellow);
}

}  // namespace
