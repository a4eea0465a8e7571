// What the screen shows, in words and as a link, from the program's state: the language screen
// and plates in each language, a short data file, and the words at a real run's key wait.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ProgramContext.h"
#include "UNTVOCH0.h"
#include "files.h"
#include "headless.h"
#include "plate_link.h"
#include "screen_words.h"

namespace viewer_tests {
namespace {

using namespace keys;

// The state of a plate's command bar: records 0 to `lastRecord`, the plate from `firstDay`.
struct PlateState {
    // Languages are 1 Dutch, 2 English, 3 German; tubes 1 to 3 are A to C and 4 is their mean.
    int16_t language, lysimeter, tube;
    bool correction;
    int32_t firstDay;
    int16_t cell;
    // A plate spans 93 days, so its last day is firstDay + 92 unless the data end sooner. The
    // default lies beyond that for the cases that leave it out; -1 stands for a file without
    // records.
    int32_t lastRecord = 3378;
};

// Fills the state directly, without a run or files, with just the fields that a plate's words and
// address are checked against.
void Set(ProgramState& state, const PlateState& p) {
    state.main.TAAL = p.language;
    state.data.LYSIM = p.lysimeter;
    state.data.BUIS = p.tube;
    state.data.COR = p.correction;
    state.data.XRECNR = p.lastRecord;
    state.waiting = {WaitingBar::Command, p.cell, p.firstDay};
}

// TAAL keeps its initial value in all three rounds, so the language of the sentence can only come
// from the highlighted cell.
TEST(ScreenWords, TheLanguageScreenNamesTheHighlightedLanguageInThatLanguage) {
    ProgramState state;
    const std::string expected[] = {"Kies een taal. Nederlands is gemarkeerd.",
                                    "Choose a language. English is highlighted.",
                                    "Wählen Sie eine Sprache. Deutsch ist markiert."};
    for (int16_t cell = 1; cell <= 3; ++cell) {
        state.waiting = {WaitingBar::Language, cell, 0};
        EXPECT_EQ(ScreenWords(state), expected[cell - 1]);
    }
}

struct WordsCase {
    const char* name;
    PlateState plate;
    std::string words;
    std::string address;
};

class PlateWords : public testing::TestWithParam<WordsCase> {};

// The same state must give both texts. The address carries the first day but neither the last day
// nor the highlighted cell, which appear in the words only.
TEST_P(PlateWords, NameTheLysimeterTubeCorrectionDaysAndHighlightedCommand) {
    ProgramState state;
    Set(state, GetParam().plate);
    EXPECT_EQ(ScreenWords(state), GetParam().words);
    EXPECT_EQ(PlateAddress(state), GetParam().address);
}

// Day 0 is 1 January 1963. Three years of 365 days and the leap year 1964 make 1461, which is 1
// January 1967; 31 + 28 more make 1520, 1 March, and 92 later is 1 June. In ShortFile the data
// stop at record 39, 9 February, before the 92 days are over. EmptyFile has no days to name, yet
// its address still gives the date of day 0.
INSTANTIATE_TEST_SUITE_P(
    States, PlateWords,
    testing::Values(
        WordsCase{"English", {2, 2, 4, false, 1520, 11},
                  "Lysimeter 2, mean of the tubes, correction off, from 1 March 1967 to 1 June 1967. "
                  "Highlighted: exit.",
                  "lang=en&lysimeter=2&tube=M&cor=0&day=1967-03-01"},
        WordsCase{"Dutch", {1, 3, 1, true, 1461, 1},
                  "Lysimeter 3, buis A, correctie aan, van 1 januari 1967 tot en met 3 april 1967. "
                  "Gemarkeerd: een jaar terug.",
                  "lang=nl&lysimeter=3&tube=A&cor=1&day=1967-01-01"},
        WordsCase{"German", {3, 4, 3, false, 0, 16},
                  "Lysimeter 4, Rohr C, Korrektur aus, vom 1. Januar 1963 bis zum 3. April 1963. "
                  "Markiert: Korrektur ein oder aus.",
                  "lang=de&lysimeter=4&tube=C&cor=0&day=1963-01-01"},
        WordsCase{"ShortFile", {2, 1, 2, false, 0, 9, 39},
                  "Lysimeter 1, tube B, correction off, from 1 January 1963 to 9 February 1963. "
                  "Highlighted: three months forward.",
                  "lang=en&lysimeter=1&tube=B&cor=0&day=1963-01-01"},
        WordsCase{"EmptyFile", {3, 1, 4, true, 0, 20, -1},
                  "Lysimeter 1, Mittel der Rohre, Korrektur ein, keine Tage. Markiert: Mittel der Rohre.",
                  "lang=de&lysimeter=1&tube=M&cor=1&day=1963-01-01"}),
    [](const auto& info) { return std::string(info.param.name); });

// The plate fields stay filled in, so the empty texts depend on the bar alone.
TEST(ScreenWords, NothingWhileNoBarWaits) {
    ProgramState state;
    Set(state, {2, 2, 4, false, 1520, 11});
    state.waiting.bar = WaitingBar::None;
    EXPECT_EQ(ScreenWords(state), "");
    EXPECT_EQ(PlateAddress(state), "");
}

TEST(PlateAddress, TheLanguageScreenGivesItsHighlightedLanguageOnly) {
    ProgramState state;
    state.waiting = {WaitingBar::Language, 3, 0};
    EXPECT_EQ(PlateAddress(state), "lang=de");
}

// Day 2999 goes out as the date 1971-03-19 and must come back as the same number. Cell 5 is not
// compared, since the address does not hold the highlight.
TEST(PlateAddress, ReadsBackAsTheSamePlate) {
    ProgramState state;
    Set(state, {3, 1, 2, true, 2999, 5});
    const ReadLink read = ReadPlateLink(PlateAddress(state));
    EXPECT_TRUE(read.problems.empty());
    EXPECT_EQ(read.link.language, 3);
    EXPECT_EQ(read.link.lysimeter, 1);
    EXPECT_EQ(read.link.tube, 2);
    EXPECT_EQ(read.link.correction, true);
    EXPECT_EQ(read.link.firstDay, 2999);
}

// The callback runs before each key is taken, so words[i] shows the screen after the first i keys.
// Twelve keys give thirteen waits; at the last one the script is empty and the run ends by the
// exception, because the exit cell was never confirmed. At words[4] the highlight is already on
// lysimeter 2 while the plate still shows 3, as only Enter carries out a command. Six steps left
// lead from cell 13 to 7, and the week moves day 1461 to 1468.
TEST(ScreenWords, AtAWholeRunsKeyWaitTheyFollowTheReadersKeys) {
    testing_support::SampleWorkDir dir;
    // English, then lysimeter 2 (cell 13), then a week forward (cell 7).
    ProgramContext program(std::make_unique<HeadlessBackend>(
        std::vector<Key>{Right, Enter, Right, Right, Enter, Left, Left, Left, Left, Left, Left, Enter}));
    std::vector<std::string> words, addresses;
    program.backendAs<HeadlessBackend>().onKeyWait([&](std::size_t, const PaletteImage&) {
        words.push_back(ScreenWords(program.state));
        addresses.push_back(PlateAddress(program.state));
    });
    EXPECT_THROW(program.run(), ScriptExhausted);
    ASSERT_EQ(words.size(), 13u);
    EXPECT_EQ(words[0], "Kies een taal. Nederlands is gemarkeerd.");
    EXPECT_EQ(words[1], "Choose a language. English is highlighted.");
    EXPECT_EQ(addresses[1], "lang=en");
    EXPECT_EQ(words[4], "Lysimeter 3, mean of the tubes, correction off, from 1 January 1967 to 3 April 1967. "
                        "Highlighted: lysimeter 2.");
    EXPECT_EQ(words[12], "Lysimeter 2, mean of the tubes, correction off, from 8 January 1967 to 10 April 1967. "
                         "Highlighted: one week forward.");
    EXPECT_EQ(addresses[12], "lang=en&lysimeter=2&tube=M&cor=0&day=1967-01-08");
}

}  // namespace
}  // namespace viewer_tests
