// The command bar: its cells, the highlight's steps and the command applied on confirmation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WinGraph.h"
#include "keys.h"
#include "GEEFPROFIEL.h"
#include "IntText.h"
#include "KEUZE.h"
#include "MAAKPLAAT.h"
#include "surface_correction.h"
#include "UNTVOCH0.h"
#include "UNTVOCH1.h"
#include "plate_geometry.h"
#include "viewer_fixture.h"

namespace viewer_tests {
namespace {

using namespace UNTVOCH1;

class CommandBar : public ViewerTest {
protected:
    void SetUp() override {
        Open({});
        // Keeps the picture shown at each wait for a key, so waits_[0] is the bar before the first
        // key and the size of waits_ counts the waits.
        backend_.onKeyWait([this](std::size_t, const PaletteImage& image) { waits_.push_back(image); });
    }
    // Runs the bar once with `cell` highlighted and the keys given.
    void Run(int cell, const std::vector<Key>& keys) {
        // KEUZE starts from the cell in KSP and leaves the confirmed one there.
        v_.KSP = int16_t(cell);
        backend_.addKeys(keys);
        UNTVOCH1::KEUZE(v_);
    }
    std::vector<PaletteImage> waits_;
};

// Empty when exactly the frame of `cell` is on the bar (none for cell 0): its top edge and its
// sides in yellow, the rest of the bar's top row and of the cell boundaries red.
std::string FrameMismatch(const PaletteImage& image, int cell) {
    std::string out;
    // Neighbouring cells share a boundary column: with cells 32 pixels wide, cell 11 runs from x
    // 320 to 352 inclusive. For cell 0 both sides lie far outside the picture, so all the pixels
    // checked must be red.
    const int left = cell == 0 ? -1000 : (cell - 1) * kCommandCellWidth;
    const int right = cell == 0 ? -1000 : cell * kCommandCellWidth;
    for (int x = 0; x < PaletteImage::kWidth; ++x) {
        const uint8_t want = x >= left && x <= right ? kYellow : kRed;
        if (image.at(x, kCommandBarTopY) != want) out += " top row x " + std::to_string(x);
    }
    for (int k = 0; k <= kCommandCells; ++k) {
        const int x = k * kCommandCellWidth;
        // The right side of the last cell would be x 640, one past the picture.
        if (x >= PaletteImage::kWidth) break;
        const uint8_t want = x == left || x == right ? kYellow : kRed;
        for (int y = kCommandBarTopY; y <= kCommandBarBottomY; ++y)
            if (image.at(x, y) != want) out += " x " + std::to_string(x) + " y " + std::to_string(y);
    }
    return out.substr(0, 200);
}

TEST_F(CommandBar, EachCellAppliesItsCommandAndChangesNothingElse) {
    struct Cursor {
        int32_t RECNR;
        int16_t LYSIM, BUIS;
        bool COR, STOPPEN;
        bool operator==(const Cursor&) const = default;
    };
    const Cursor start = {1461, 2, 1, false, false};
    // Entry 0 is a filler, so the index is the cell number. Cells 1 to 10 move RECNR by 365, 91,
    // 30, 7 and 1 back, then 1, 7, 30, 91 and 365 forward: 1461 - 365 = 1096, 1461 + 91 = 1552.
    // Cells 13 and 17 choose what is already set, so their rows equal the start.
    const Cursor expected[21] = {
        {},
        {1096, 2, 1, false, false}, {1370, 2, 1, false, false}, {1431, 2, 1, false, false},
        {1454, 2, 1, false, false}, {1460, 2, 1, false, false}, {1462, 2, 1, false, false},
        {1468, 2, 1, false, false}, {1491, 2, 1, false, false}, {1552, 2, 1, false, false},
        {1826, 2, 1, false, false}, {1461, 2, 1, false, true},  {1461, 1, 1, false, false},
        {1461, 2, 1, false, false}, {1461, 3, 1, false, false}, {1461, 4, 1, false, false},
        {1461, 2, 1, true, false},  {1461, 2, 1, false, false}, {1461, 2, 2, false, false},
        {1461, 2, 3, false, false}, {1461, 2, 4, false, false},
    };
    for (int cell = 1; cell <= 20; ++cell) {
        SCOPED_TRACE(cell);
        // The commands change this shared state, so it is put back before every cell; otherwise
        // the steps would add up and STOPPEN would stay true after cell 11.
        Program().data.RECNR = start.RECNR;
        Program().data.LYSIM = start.LYSIM;
        Program().data.BUIS = start.BUIS;
        Program().data.COR = start.COR;
        v_.STOPPEN = false;
        Run(cell, {keys::Enter});
        const UNTVOCH0::Variables& d = Program().data;
        const Cursor now = {d.RECNR, d.LYSIM, d.BUIS, d.COR, v_.STOPPEN};
        EXPECT_EQ(now, expected[cell]);
        EXPECT_EQ(v_.KSP, cell);
    }
}

TEST_F(CommandBar, DayStepsAreAppliedWithoutBounds) {
    Program().data.RECNR = 0;
    // No limit is applied to the result: 0 - 1 = -1, then 100 - 365 = -265, and two steps of 365
    // forward from there give 465.
    Run(5, {keys::Enter});
    EXPECT_EQ(Program().data.RECNR, -1);
    Program().data.RECNR = 100;
    Run(1, {keys::Enter});
    EXPECT_EQ(Program().data.RECNR, -265);
    Run(10, {keys::Enter});
    Run(10, {keys::Enter});
    EXPECT_EQ(Program().data.RECNR, 465);
}

TEST_F(CommandBar, TheCorrectionSwitchTwiceRestoresIt) {
    Program().data.COR = false;
    Run(16, {keys::Enter});
    Run(16, {keys::Enter});
    EXPECT_FALSE(Program().data.COR);
}

TEST_F(CommandBar, ArrowsAndTheirCapitalLettersStepWithWrapAroundAndOtherKeysConfirm) {
    struct Case {
        int from;
        std::vector<Key> keys;
        int to;
        int waits;
    };
    // In the last row the highlight goes 3, 4, 5, 4, 5 and Escape confirms, which makes five
    // waits. Lower-case letters aren't steps, so 'h' confirms at once.
    const Case cases[] = {
        {1, {keys::Left, keys::Enter}, 20, 2},
        {1, {keys::Up, keys::Enter}, 20, 2},
        {20, {keys::Right, keys::Enter}, 1, 2},
        {20, {keys::Down, keys::Enter}, 1, 2},
        {11, {Key::Char('H'), keys::Enter}, 10, 2},
        {11, {Key::Char('K'), keys::Enter}, 10, 2},
        {11, {Key::Char('M'), keys::Enter}, 12, 2},
        {11, {Key::Char('P'), keys::Enter}, 12, 2},
        {11, {Key::Char('h')}, 11, 1},
        {11, {Key::Char('p')}, 11, 1},
        {7, {keys::Close}, 7, 1},
        {7, {keys::F(1)}, 7, 1},
        {7, {keys::Space}, 7, 1},
        {3, {keys::Right, keys::Right, keys::Left, keys::Down, keys::Escape}, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " to " << c.to);
        waits_.clear();
        Run(c.from, c.keys);
        EXPECT_EQ(v_.KSP, c.to);
        EXPECT_TRUE(v_.UIT);
        EXPECT_EQ(int(waits_.size()), c.waits);
        EXPECT_EQ(backend_.keysLeft(), 0u);
    }
}

TEST_F(CommandBar, KeysTypedWhileThePlateWasDrawnDoNothing) {
    // These are typed before KEUZE starts. Had they counted, the highlight would have moved from 6
    // to 8 and been confirmed there.
    backend_.typeAhead({keys::Right, keys::Right, keys::Enter});
    Run(6, {keys::Enter});
    EXPECT_EQ(v_.KSP, 6);
    EXPECT_EQ(waits_.size(), 1u);
}

TEST_F(CommandBar, OneFrameFollowsTheHighlightAndNoneRemainsAfterConfirmation) {
    Program().data.LYSIM = 3;
    // The frame must come out solid even so, as FrameMismatch checks every pixel of its sides.
    SetLineStyle(DottedLn, 0, 1);  // as a plate leaves it whose last day is the first of a month
    // The highlight goes 19, 20, 1, 20, so it wraps in both directions before cell 20 is confirmed
    // and sets BUIS to 4.
    Run(19, {keys::Right, keys::Right, keys::Left, keys::Enter});
    ASSERT_EQ(waits_.size(), 4u);
    EXPECT_EQ(FrameMismatch(waits_[0], 19), "");
    EXPECT_EQ(FrameMismatch(waits_[1], 20), "") << "its right side lies outside the window";
    EXPECT_EQ(FrameMismatch(waits_[2], 1), "");
    EXPECT_EQ(FrameMismatch(waits_[3], 20), "");
    EXPECT_EQ(FrameMismatch(Image(), 0), "");
    EXPECT_EQ(Program().data.BUIS, 4);
}

TEST_F(CommandBar, TheBarOpensOnTheLastChosenCommand) {
    Run(11, {keys::Right, keys::Right, keys::Right, keys::Enter});
    EXPECT_EQ(Program().data.LYSIM, 3);
    waits_.clear();
    backend_.addKeys({keys::Enter});
    // Called directly, as Run would overwrite KSP, which the first call left at 11 + 3 = 14.
    UNTVOCH1::KEUZE(v_);
    ASSERT_EQ(waits_.size(), 1u);
    EXPECT_EQ(FrameMismatch(waits_[0], 14), "");
}

TEST_F(CommandBar, TheLabelsLieInYellowOnTheRedBarAndTheNextPlateGetsAYellowFill) {
    Run(11, {keys::Enter});
    EXPECT_EQ(TextMismatch(Image(), kCommandLabelX, YBALK, Program().captions.SBALK, kYellow, kRed,
                           {kCommandBarBottomY}),
              "");
    // Erasing the frame of cell 11 in red also takes the label pixels on its bottom edge.
    EXPECT_EQ(CountPixels(Image(), 320, kCommandBarBottomY, 352, kCommandBarBottomY, kRed), 33);
    EXPECT_EQ(CountPixels(Image(), 0, kCommandBarTopY, 639, YBALK - 1, kRed), 3 * 640) << "above the labels";
    EXPECT_EQ(GetColor(), Yellow);
    // GetColor tells only the drawing colour; filling a block of 10 by 10 shows the fill colour
    // too, as 100 yellow pixels.
    Bar(0, 0, 9, 9);
    EXPECT_EQ(CountPixels(Image(), 0, 0, 9, 9, kYellow), 100);
}

}  // namespace
}  // namespace viewer_tests
