// The whole run on the headless backend: start, language, viewer, end; and the end of a run
// whose data files are missing; a run that an unforeseen exception ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "language_screen.h"
#include "headless.h"
#include "files.h"
#include "image_compare.h"
#include "DRELMIKS.h"
#include "UNTVOCH0.h"
#include "UNTVOCH1.h"
#include "ProgramContext.h"
#include "entry_point.h"

namespace shell_tests {
namespace {

namespace fs = std::filesystem;
using namespace keys;
using testing_support::ImagesMatch;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

void CopySample(const char* name) {
    const fs::path from = fs::path(DRELMIKS_SAMPLE_DIR) / name;
    ASSERT_TRUE(fs::exists(from)) << from << " is built with the sample data set";
    fs::copy_file(from, name);
}

struct LanguageRun {
    std::vector<Key> languageKeys;
    int16_t language;
    std::string exitLabel;  // cell 11 of the command labels
};

class WholeRun : public testing::TestWithParam<LanguageRun> {};

TEST_P(WholeRun, ChoosesTheLanguageRunsTheViewerAndEndsWithStatusZero) {
    const LanguageRun& c = GetParam();
    ScopedWorkDir dir;
    ASSERT_NO_FATAL_FAILURE(CopySample(UNTVOCH0::NAAMVOBAL));
    ASSERT_NO_FATAL_FAILURE(CopySample(UNTVOCH0::NAAMVOCHT));

    // The language keys, a confirmation, then a confirmation of the command bar, which opens
    // on its exit cell.
    std::vector<Key> script = c.languageKeys;
    script.push_back(Enter);
    script.push_back(Enter);
    ProgramContext program(std::make_unique<HeadlessBackend>(script));
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    PaletteImage first;
    backend.onKeyWait([&first](std::size_t index, const PaletteImage& image) {
        if (index == 0) first = image;
    });

    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(backend.keysLeft(), 0u);
    EXPECT_TRUE(backend.wasOpened());
    EXPECT_FALSE(backend.isOpen());
    EXPECT_TRUE(backend.errorBoxes().empty());
    EXPECT_TRUE(ImagesMatch("run-first-screen", first, ExpectedScreen(1, 1)));
    EXPECT_EQ(program.state.main.TAAL, c.language);
    EXPECT_EQ(program.state.captions.SBALK.copy(41, 4), c.exitLabel);
}

INSTANTIATE_TEST_SUITE_P(Languages, WholeRun,
                         testing::Values(LanguageRun{{}, 1, "UIT "},
                                         LanguageRun{{Right}, 2, "QTT "},
                                         LanguageRun{{Left}, 3, "AUS "}));

// Pictures at every key wait of a whole run on `script`; `atWait` runs at each wait, inside it.
std::vector<PaletteImage> RunPictures(const std::vector<Key>& script,
                                      const std::function<void(std::size_t)>& atWait = {}) {
    ProgramContext program(std::make_unique<HeadlessBackend>(script));
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    std::vector<PaletteImage> pictures;
    backend.onKeyWait([&](std::size_t index, const PaletteImage& image) {
        pictures.push_back(image);
        if (atWait) atWait(index);
    });
    EXPECT_EQ(program.run(), 0);
    return pictures;
}

TEST(TwoRuns, AWholeRunInsideAnotherLeavesTheOuterRunsPicturesKeysAndCursorAlone) {
    ScopedWorkDir dir;
    ASSERT_NO_FATAL_FAILURE(CopySample(UNTVOCH0::NAAMVOBAL));
    ASSERT_NO_FATAL_FAILURE(CopySample(UNTVOCH0::NAAMVOCHT));
    // English, then "+1m" and lysimeter 1 (cell 12), then the exit cell.
    const std::vector<Key> outer = {Right, Enter, Left, Left, Left, Enter, Right, Right, Right, Right,
                                    Enter, Left, Enter};
    const std::vector<PaletteImage> alone = RunPictures(outer);

    int innerStatus = -1;
    const std::vector<PaletteImage> interrupted = RunPictures(outer, [&](std::size_t index) {
        if (index != 3) return;  // the outer run waits in its first plate's command bar
        // German, "-1d", then the exit cell: other captions, another cursor, its own keys.
        ProgramContext inner(std::make_unique<HeadlessBackend>(std::vector<Key>{
            Left, Enter, Left, Left, Left, Left, Left, Left, Enter, Right, Right, Right, Right, Right, Right, Enter}));
        innerStatus = inner.run();
    });

    EXPECT_EQ(innerStatus, 0);
    ASSERT_EQ(interrupted.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i)
        EXPECT_TRUE(ImagesMatch("two-runs-" + std::to_string(i), interrupted[i], alone[i]));
}

class MissingDataFile : public testing::TestWithParam<const char*> {};

TEST_P(MissingDataFile, EndsWithRuntimeError2BeforeAnyWindowOpens) {
    ScopedWorkDir dir;
    // The file that is present only needs to open; its contents are never read.
    for (const char* name : {UNTVOCH0::NAAMVOBAL, UNTVOCH0::NAAMVOCHT})
        if (std::string(name) != GetParam()) WriteFile(name, std::string(81 * 91 * 2, ' '));

    ProgramContext program(std::make_unique<HeadlessBackend>(std::vector<Key>{Enter, Enter}));
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    testing::internal::CaptureStderr();
    const int status = program.run();
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 2);
    EXPECT_EQ(stderrText.rfind("Runtime error 2 at $", 0), 0u) << stderrText;
    EXPECT_FALSE(backend.wasOpened());
    ASSERT_EQ(backend.errorBoxes().size(), 1u);
    EXPECT_EQ(backend.errorBoxes()[0].rfind("Runtime error 2 at $", 0), 0u);
    EXPECT_EQ(backend.keysLeft(), 2u);
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingDataFile,
                         testing::Values(UNTVOCH0::NAAMVOBAL, UNTVOCH0::NAAMVOCHT),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(9);  // WN1, WN2
                         });

// An exception nobody foresaw, thrown at the first key wait, when the window is open.
struct UnforeseenFailure {
    const char* name;
    std::function<void()> fail;
    int status;
};

// Standard error ends its lines as the system's text streams do: LF on Linux, CR LF on Windows.
#ifdef _WIN32
constexpr std::string_view kStreamEmptyLine = "\r\n\r\n";
std::string AsStreamLines(std::string text) { return text; }
#else
constexpr std::string_view kStreamEmptyLine = "\n\n";
std::string AsStreamLines(std::string text) {
    std::erase(text, '\r');
    return text;
}
#endif

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

class UnforeseenFailureRun : public testing::TestWithParam<UnforeseenFailure> {};

TEST_P(UnforeseenFailureRun, EndsInTheRuntimeErrorDisplayWithItsNumberInsteadOfTerminating) {
    const UnforeseenFailure& c = GetParam();
    ScopedWorkDir dir;
    ASSERT_NO_FATAL_FAILURE(CopySample(UNTVOCH0::NAAMVOBAL));
    ASSERT_NO_FATAL_FAILURE(CopySample(UNTVOCH0::NAAMVOCHT));
    ProgramContext program(std::make_unique<HeadlessBackend>(std::vector<Key>{Enter, Enter}));
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    backend.onKeyWait([&c](std::size_t, const PaletteImage&) { c.fail(); });

    testing::internal::CaptureStderr();
    const int status = program.runToTheEnd();
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, c.status);
    const std::string heading = "Runtime error " + std::to_string(c.status) + " at $";
    EXPECT_EQ(stderrText.rfind(heading, 0), 0u) << stderrText;
    EXPECT_GE(stderrText.size(), heading.size() + 8 + 2 + 2 + 8 + 2 + 2) << "an address line and the empty line";
    EXPECT_TRUE(EndsWith(stderrText, kStreamEmptyLine)) << stderrText;
    EXPECT_TRUE(backend.wasOpened());
    EXPECT_FALSE(backend.isOpen()) << "the window closes before the error is shown";
    ASSERT_EQ(backend.errorBoxes().size(), 1u);
    EXPECT_TRUE(EndsWith(backend.errorBoxes()[0], "\r\n\r\n")) << "the box's text keeps CR LF";
    EXPECT_EQ(AsStreamLines(backend.errorBoxes()[0]), stderrText) << "the box and standard error tell the same";
    EXPECT_EQ(backend.keysLeft(), 2u);
}

// Before a run exists (the command line, making the backend) there is no window and no box: the
// entry point ends with the same text on standard error and the same number.
TEST_P(UnforeseenFailureRun, BeforeTheRunExistsEndsWithTheRuntimeErrorTextOnStandardError) {
    const UnforeseenFailure& c = GetParam();
    testing::internal::CaptureStderr();
    const int status = RunViewer([&c]() -> ViewerStart {
        c.fail();
        return std::make_unique<HeadlessBackend>(std::vector<Key>{});
    });
    const std::string stderrText = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, c.status);
    const std::string heading = "Runtime error " + std::to_string(c.status) + " at $";
    EXPECT_EQ(stderrText.rfind(heading, 0), 0u) << stderrText;
    EXPECT_TRUE(EndsWith(stderrText, kStreamEmptyLine)) << stderrText;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, UnforeseenFailureRun,
    testing::Values(UnforeseenFailure{"AllocationFails", [] { throw std::bad_alloc(); }, 203},
                    UnforeseenFailure{"StandardException", [] { throw std::logic_error("unforeseen"); }, 217},
                    UnforeseenFailure{"AnythingElse", [] { throw 42; }, 217}),
    [](const testing::TestParamInfo<UnforeseenFailure>& info) { return std::string(info.param.name); });

// The entry point every target's main goes through: a start that ends with a status makes no
// run; otherwise the target's set-up of the run comes before the run's first step, and the run
// goes to its end.
TEST(EntryPoint, AStartThatEndsWithAStatusMakesNoRun) {
    bool setUp = false;
    EXPECT_EQ(RunViewer([]() -> ViewerStart { return 2; }, [&setUp](ProgramContext&) { setUp = true; }), 2);
    EXPECT_FALSE(setUp);
}

TEST(EntryPoint, TheTargetsSetUpComesBeforeTheRunWhichGoesToItsEnd) {
    ScopedWorkDir dir;
    ASSERT_NO_FATAL_FAILURE(CopySample(UNTVOCH0::NAAMVOBAL));
    ASSERT_NO_FATAL_FAILURE(CopySample(UNTVOCH0::NAAMVOCHT));
    bool openAtSetUp = true;
    std::size_t waits = 0;
    const int status = RunViewer(
        []() -> ViewerStart { return std::make_unique<HeadlessBackend>(std::vector<Key>{Enter, Enter}); },
        [&](ProgramContext& program) {
            HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
            openAtSetUp = backend.wasOpened();
            backend.onKeyWait([&waits](std::size_t, const PaletteImage&) { ++waits; });
        });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(openAtSetUp);
    EXPECT_EQ(waits, 2u) << "the language screen and the command bar's exit cell";
}

}  // namespace
}  // namespace shell_tests
