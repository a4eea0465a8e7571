// Presses on the picture in whole runs: a press on a cell of the waiting bar does what the keys
// that move the highlight there and confirm it do, handed over one per key wait; a press
// anywhere else, or one made while the program draws, does nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ProgramContext.h"
#include "UNTVOCH0.h"
#include "files.h"
#include "headless.h"
#include "image_compare.h"
#include "plate_geometry.h"

namespace shell_tests {
namespace {

using namespace keys;
using testing_support::ImagesMatch;

// The sample data set in a fresh working directory.
class SampleRun : public testing::Test {
protected:
    testing_support::SampleWorkDir dir_;
};

struct RunResult {
    std::vector<PaletteImage> presented;  // every picture the backend was shown, in order
    std::size_t keyWaits = 0;
    std::size_t pressesDiscarded = 0;
    bool ended = false;  // the exit command ended the run (else the script ran out)
    int16_t language = 0, lysimeter = 0, tube = 0;
    bool correction = false;
    int32_t firstRecord = 0;
};

// A whole run on `script`; `atWait` is called at each key wait with the backend.
RunResult RunScript(const std::vector<ScriptStep>& script,
              const std::function<void(std::size_t, HeadlessBackend&)>& atWait = {}) {
    ProgramContext program(std::make_unique<HeadlessBackend>());
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    for (const ScriptStep& step : script) {
        if (const Key* key = std::get_if<Key>(&step)) backend.addKeys({*key});
        else backend.addPress(std::get<PicturePoint>(step));
    }
    RunResult result;
    backend.onPresent([&](const PaletteImage& image) { result.presented.push_back(image); });
    backend.onKeyWait([&](std::size_t index, const PaletteImage&) {
        if (atWait) atWait(index, backend);
    });
    try {
        EXPECT_EQ(program.run(), 0);
        result.ended = true;
    } catch (const ScriptExhausted&) {
    }
    result.keyWaits = backend.keyWaits();
    result.pressesDiscarded = backend.pressesDiscarded();
    result.language = program.state.main.TAAL;
    result.lysimeter = program.state.data.LYSIM;
    result.tube = program.state.data.BUIS;
    result.correction = program.state.data.COR;
    result.firstRecord = program.state.data.RECNR;
    return result;
}

std::vector<ScriptStep> Steps(const std::vector<Key>& keys) { return {keys.begin(), keys.end()}; }

// Success when both runs showed the same pictures and left the same cursor.
testing::AssertionResult SameRun(const std::string& name, const RunResult& actual, const RunResult& expected) {
    if (actual.presented.size() != expected.presented.size())
        return testing::AssertionFailure() << actual.presented.size() << " pictures presented, expected "
                                           << expected.presented.size();
    for (std::size_t i = 0; i < actual.presented.size(); ++i) {
        auto match = ImagesMatch(name + "-" + std::to_string(i), actual.presented[i], expected.presented[i]);
        if (!match) return match << " (picture " << i << ")";
    }
    if (actual.ended != expected.ended || actual.language != expected.language ||
        actual.lysimeter != expected.lysimeter || actual.tube != expected.tube ||
        actual.correction != expected.correction || actual.firstRecord != expected.firstRecord)
        return testing::AssertionFailure() << "the runs ended with another cursor";
    return testing::AssertionSuccess();
}

// The middle of a command cell, and of a language cell.
constexpr PicturePoint Command(int k) { return {(k - 1) * 32 + 16, 472}; }
constexpr PicturePoint Language(int k) { return {96 * (k - 1) + 178 + 48, 464}; }

struct PressCase {
    std::string name;
    std::vector<ScriptStep> presses;
    std::vector<Key> keys;  // what a reader would type instead
};

std::ostream& operator<<(std::ostream& out, const PressCase& c) { return out << c.name; }

class PressOnABar : public SampleRun, public testing::WithParamInterface<PressCase> {};

TEST_P(PressOnABar, ShowsTheSamePicturesAsTheKeysThatMoveThereAndConfirm) {
    const PressCase& c = GetParam();
    const RunResult pressed = RunScript(c.presses);
    const RunResult typed = RunScript(Steps(c.keys));
    EXPECT_TRUE(SameRun(c.name, pressed, typed));
}

// The language bar's cells, their first and last columns and rows; then every command after
// English, and two commands in a row (the highlight stays on the confirmed cell).
std::vector<PressCase> PressCases() {
    std::vector<PressCase> cases = {
        {"Dutch", {Language(1)}, {Enter}},
        {"English", {Language(2)}, {Right, Enter}},
        {"German", {Language(3)}, {Right, Right, Enter}},
        {"DutchFirstColumnTopRow", {PicturePoint{178, 452}}, {Enter}},
        {"EnglishFirstColumn", {PicturePoint{274, 476}}, {Right, Enter}},
        {"GermanLastColumn", {PicturePoint{465, 460}}, {Right, Right, Enter}},
        {"LysimeterThenTube", {Language(2), Command(13), Command(17)},
         {Right, Enter, Right, Right, Enter, Right, Right, Right, Right, Enter}},
        {"BackAYearThenForwardADay", {Language(1), Command(1), Command(6)},
         {Enter, Left, Left, Left, Left, Left, Left, Left, Left, Left, Left, Enter, Right, Right, Right, Right, Right,
          Enter}},
        {"LastCellsLastColumn", {Language(2), PicturePoint{639, 479}},
         {Right, Enter, Right, Right, Right, Right, Right, Right, Right, Right, Right, Enter}},
        {"SharedOutlineBelongsToTheRightCell", {Language(2), PicturePoint{320, 466}},
         {Right, Enter, Enter}},
    };
    for (int k = 1; k <= 20; ++k) {
        PressCase c{"Command" + std::to_string(k), {Language(2), Command(k)}, {Right, Enter}};
        for (int i = k; i < 11; ++i) c.keys.push_back(Left);
        for (int i = 11; i < k; ++i) c.keys.push_back(Right);
        c.keys.push_back(Enter);
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cells, PressOnABar, testing::ValuesIn(PressCases()),
                         [](const testing::TestParamInfo<PressCase>& info) { return info.param.name; });

class PressElsewhere : public SampleRun, public testing::WithParamInterface<PressCase> {};

TEST_P(PressElsewhere, DoesNothingAndTheNextKeyStillWorks) {
    const PressCase& c = GetParam();
    const RunResult pressed = RunScript(c.presses);
    const RunResult typed = RunScript(Steps(c.keys));
    // The press took a key wait of its own and left the picture as it was.
    EXPECT_EQ(pressed.keyWaits, typed.keyWaits + 1);
    EXPECT_TRUE(SameRun(c.name, pressed, typed));
}

INSTANTIATE_TEST_SUITE_P(
    Places, PressElsewhere,
    testing::Values(PressCase{"IntroductionText", {PicturePoint{300, 200}, Right, Enter}, {Right, Enter}},
                    PressCase{"LeftOfTheLanguageBar", {PicturePoint{177, 460}, Right, Enter}, {Right, Enter}},
                    PressCase{"RightOfTheLanguageBar", {PicturePoint{466, 460}, Right, Enter}, {Right, Enter}},
                    PressCase{"BelowTheLanguageBar", {PicturePoint{300, 477}, Right, Enter}, {Right, Enter}},
                    PressCase{"AboveTheCommandBar", {Enter, PicturePoint{300, 465}, Left, Enter}, {Enter, Left, Enter}},
                    PressCase{"OnThePlate", {Enter, PicturePoint{100, 200}, Right, Enter}, {Enter, Right, Enter}},
                    PressCase{"OffThePicture", {Enter, PicturePoint{640, 470}, Enter}, {Enter, Enter}}),
    [](const testing::TestParamInfo<PressCase>& info) { return info.param.name; });

TEST_F(SampleRun, APressMadeWhileDrawingIsDiscarded) {
    // At the plate's first key wait a press on the exit cell is made "ahead", as if it came while
    // the plate was drawn; then the reader types a day forward.
    const std::vector<Key> keys = {Enter, Right, Right, Right, Right, Right, Right, Enter};
    const RunResult pressed = RunScript(Steps(keys), [](std::size_t index, HeadlessBackend& backend) {
        if (index == 1) backend.pressAhead(Command(11));
    });
    const RunResult typed = RunScript(Steps(keys));
    EXPECT_EQ(pressed.pressesDiscarded, 1u);
    EXPECT_FALSE(pressed.ended);
    EXPECT_TRUE(SameRun("press-while-drawing", pressed, typed));
}

// The command cells whose highlight (the top of their yellow frame) the picture shows.
std::vector<int> HighlightedCommands(const PaletteImage& image) {
    std::vector<int> cells;
    for (int k = 1; k <= 20; ++k)
        if (image.at((k - 1) * 32 + 16, UNTVOCH1::kCommandBarTopY) == 14) cells.push_back(k);
    return cells;
}

TEST_F(SampleRun, APressIsHandedOverOneKeyPerWaitAsTheHighlightMoves) {
    // Dutch, then a press on lysimeter 4 (cell 15) while the bar opens on the exit (cell 11).
    const RunResult run = RunScript({Enter, Command(15)});
    ASSERT_GE(run.presented.size(), 6u);
    std::vector<std::vector<int>> highlights;
    for (std::size_t i = run.presented.size() - 6; i < run.presented.size(); ++i)
        highlights.push_back(HighlightedCommands(run.presented[i]));
    const std::vector<std::vector<int>> expected = {{11}, {12}, {13}, {14}, {15}, {15}};
    EXPECT_EQ(highlights, expected);
    EXPECT_EQ(run.lysimeter, 4);
    // The language screen's wait, the plate's wait with the press, the next plate's wait.
    EXPECT_EQ(run.keyWaits, 3u);
}

}  // namespace
}  // namespace shell_tests
