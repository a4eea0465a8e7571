// The viewer loop on crafted data, and the whole program touring every command on a copy of the
// sample data set.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "WinGraph.h"
#include "headless.h"
#include "keys.h"
#include "files.h"
#include "UNTVOCH0.h"
#include "UNTVOCH1.h"
#include "ProgramContext.h"
#include "plate_geometry.h"
#include "viewer_fixture.h"

namespace viewer_tests {
namespace {

namespace fs = std::filesystem;
using namespace UNTVOCH1;

class ViewerLoop : public ViewerTest {};

TEST_F(ViewerLoop, StartsOnJanuary1967LysimeterThreeMeanProfileAndExitsFromTheOpeningCell) {
    auto days = Days(1600);
    // Record 1461 is the first day of the opening window, so its bar has to appear in the column
    // at DayX(0).
    days[1461].rain(100);
    Open(days);
    // Both values differ from what the loop starts with, so the checks below show that it sets
    // them itself and does not take over what it finds.
    Program().data.LYSIM = 1;
    Program().data.COR = true;
    std::vector<PaletteImage> waits;
    backend_.onKeyWait([&waits](std::size_t, const PaletteImage& image) { waits.push_back(image); });
    backend_.addKeys({keys::Enter});

    UNTVOCH1::GEEFLYSIM();

    ASSERT_EQ(waits.size(), 1u);
    EXPECT_EQ(TextMismatch(waits[0], kLysimeterTitleX, kTitleY, "LYSIMETER-3", kYellow, kBlue), "");
    EXPECT_EQ(TextMismatch(waits[0], kTubeTitleX, kTitleY, "averaged profile", kYellow, kBlue), "");
    EXPECT_EQ(TextMismatch(waits[0], kLeftLabelX, 131, "surface", kYellow, kBlue), "") << "no correction";
    EXPECT_EQ(CountPixels(waits[0], DayX(0) + kBarLeft, 80, DayX(0) + kBarRight, Y0, kYellow), 5 * 16);
    // Both ends of the line count: 320 to 352 is 33 pixels.
    EXPECT_EQ(CountPixels(waits[0], 320, kCommandBarTopY, 352, kCommandBarTopY, kYellow), 33)
        << "cell 11 highlighted";
    EXPECT_EQ(Program().data.RECNR, 1461);
    EXPECT_EQ(Program().data.LYSIM, 3);
    EXPECT_EQ(Program().data.BUIS, 4);
    EXPECT_FALSE(Program().data.COR);
    EXPECT_EQ(CountPixels(Image(), 0, 0, 639, 479, kBlue), 640 * 480) << "cleared on exit";
}

// Each image is copied before its key is taken, so waits[2] is the plate drawn by the first Enter,
// without the red paint. The second Enter confirms the same cell, and waits[3] can only equal
// waits[2] if the whole plate was drawn again. Left then returns to cell 11, and the fifth key
// ends the loop without another wait.
TEST_F(ViewerLoop, EveryConfirmedCommandRedrawsThePlateAndTheExitCellEndsIt) {
    Open(Days(200));
    std::vector<PaletteImage> waits;
    backend_.onKeyWait([&waits](std::size_t index, const PaletteImage& image) {
        waits.push_back(image);
        if (index == 2) {  // paint over the plate; the next command must draw it afresh
            SetFillStyle(SolidFill, Red);
            Bar(0, 0, 639, 400);
        }
    });
    // Lysimeter 1, then lysimeter 1 again, then back to the exit cell.
    backend_.addKeys({keys::Right, keys::Enter, keys::Enter, keys::Left, keys::Enter});
    // The opening request 1461 lies past the 200 days of data, so drawing the plate sounds
    // signals; the capture keeps them out of the test's own output.
    testing::internal::CaptureStdout();
    UNTVOCH1::GEEFLYSIM();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(waits.size(), 5u);
    EXPECT_EQ(TextMismatch(waits[2], kLysimeterTitleX, kTitleY, "LYSIMETER-1", kYellow, kBlue), "");
    EXPECT_EQ(CountPixels(waits[3], 0, 0, 639, 400, kRed), 0);
    EXPECT_EQ(waits[3], waits[2]);
    EXPECT_EQ(Program().data.LYSIM, 1);
    EXPECT_EQ(backend_.keysLeft(), 0u);
}

// The original bytes are read from the copies before the run, so the comparison at the end covers
// everything the program did to them.
TEST(WholeProgram, ToursAllTwentyCommandsAndEndsWithStatusZeroLeavingTheDataUntouched) {
    testing_support::ScopedWorkDir dir;
    std::vector<std::string> original;
    for (const char* name : {UNTVOCH0::NAAMVOBAL, UNTVOCH0::NAAMVOCHT}) {
        const fs::path from = fs::path(DRELMIKS_SAMPLE_DIR) / name;
        ASSERT_TRUE(fs::exists(from)) << from << " is built with the sample data set";
        fs::copy_file(from, name);
        original.push_back(testing_support::ReadFile(name));
    }
    // The language, then from the exit cell one step right and a confirmation for every cell
    // in turn: 12 to 20, 1 to 10, and 11 last.
    std::vector<Key> script = {keys::Enter};
    // A step right from cell 20 goes on to cell 1. The twenty rounds therefore confirm nine cells,
    // then ten, and the exit cell last; confirmed any earlier, it would end the run with keys left
    // over.
    for (int i = 0; i < 20; ++i) {
        script.push_back(keys::Right);
        script.push_back(keys::Enter);
    }
    ProgramContext program(std::make_unique<HeadlessBackend>(script));
    // The context owns the backend, so the counts are read through this reference while the
    // program still exists.
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();

    testing::internal::CaptureStdout();
    const int status = program.run();
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0);
    EXPECT_EQ(backend.keysLeft(), 0u);
    // One key for the language and two for each of 20 cells make 41, and each is waited for once.
    // A further wait would mean that the exit command had not ended the run.
    EXPECT_EQ(backend.keyWaits(), script.size());
    EXPECT_TRUE(backend.errorBoxes().empty());
    EXPECT_EQ(testing_support::ReadFile(UNTVOCH0::NAAMVOBAL), original[0]);
    EXPECT_EQ(testing_support::ReadFile(UNTVOCH0::NAAMVOCHT), original[1]);
}

}  // namespace
}  // namespace viewer_tests
