// The viewer's captions per language.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ProgramContext.h"
#include "UNTVOCH1.h"
#include "headless.h"

namespace {

using namespace UNTVOCH1;

// Each test is a run of its own, whose captions start empty.
class Bijschrift : public testing::Test {
protected:
    // Must stay ahead of captions_: members are built in the order of their declaration, and
    // captions_ is bound to state inside this context.
    ProgramContext program_{std::make_unique<HeadlessBackend>()};
    const UNTVOCH1::Captions& captions_ = program_.state.captions;
};

// Plain strings to compare against. Being in the unnamed namespace, this name hides the
// UNTVOCH1::Captions that the using directive brings in, so the program's own type needs its full
// name.
struct Captions {
    std::string BALK, CORRG, WATER, BUISA, BUISB, BUISC, BUISM, NEERS, OPP, GOOT, DRAIN;
};

// The command labels built cell by cell: twenty cells of four characters, the last cut to three.
std::string Cells(const std::vector<std::string>& first11, const std::string& cor) {
    // Eleven cells of 4 make 44 characters, the digits 16, `cor` 4 and the closing letters 15,
    // since the last cell lacks its final blank: 79 in all.
    std::string bar;
    for (const std::string& cell : first11) bar += cell;
    return bar + " 1   2   3   4  " + cor + " A   B   C   M ";
}

// Indexed by language number less one: Dutch, English, German. The fields are filled by position,
// so a row must keep the order of the struct's members.
const Captions kExpected[3] = {
    {Cells({"-1j ", "-3m ", "-1m ", "-7d ", "-1d ", "+1d ", "+7d ", "+1m ", "+3m ", "+1j ", "UIT "},
           "COR "),
     "gecorrigeerd", " water op bakbodem (cm)", "BUIS-A", "BUIS-B", "BUIS-C", "gemiddeld profiel",
     "(mm) neerslag", "opp.", "goot", "(mm) drain"},
    {Cells({"-1y ", "-3m ", "-1m ", "-7d ", "-1d ", "+1d ", "+7d ", "+1m ", "+3m ", "+1y ", "QTT "},
           "COR "),
     "corrected", " free bottom water (cm)", "TUBE-A", "TUBE-B", "TUBE-C", "averaged profile",
     "(mm) precipitation", "surface", "gutter", "(mm) drain"},
    {Cells({"-1J ", "-3M ", "-1M ", "-7T ", "-1T ", "+1T ", "+7T ", "+1M ", "+3M ", "+1J ", "AUS "},
           "KOR "),
     "korrigiert", "freies Bodenwasser (cm)", "ROHRE-A", "ROHRE-B", "ROHRE-C",
     "ermitteltes Feuchtprofil", "(mm) Niederschlag", "Boden", "Rinne", "(mm) Abfluss"},
};

Captions Current() {
    // The bindings go by position and must match the member count exactly, so a caption added to
    // or taken from the program's set stops this from compiling until the tests follow.
    const auto& [SBALK, SCORRG, SWATER, SBUISA, SBUISB, SBUISC, SBUISM, SNEERS, SOPP, SGOOT, SDRAIN] =
        Program().captions;
    return {SBALK.str(),  SCORRG.str(), SWATER.str(), SBUISA.str(), SBUISB.str(), SBUISC.str(),
            SBUISM.str(), SNEERS.str(), SOPP.str(),   SGOOT.str(),  SDRAIN.str()};
}

// Reads the captions once and uses EXPECT throughout, so one difference doesn't hide the others;
// `context` names the case in each message.
void ExpectCaptions(const Captions& want, const std::string& context) {
    const Captions got = Current();
    EXPECT_EQ(got.BALK, want.BALK) << context;
    EXPECT_EQ(got.CORRG, want.CORRG) << context;
    EXPECT_EQ(got.WATER, want.WATER) << context;
    EXPECT_EQ(got.BUISA, want.BUISA) << context;
    EXPECT_EQ(got.BUISB, want.BUISB) << context;
    EXPECT_EQ(got.BUISC, want.BUISC) << context;
    EXPECT_EQ(got.BUISM, want.BUISM) << context;
    EXPECT_EQ(got.NEERS, want.NEERS) << context;
    EXPECT_EQ(got.OPP, want.OPP) << context;
    EXPECT_EQ(got.GOOT, want.GOOT) << context;
    EXPECT_EQ(got.DRAIN, want.DRAIN) << context;
}

TEST_F(Bijschrift, SetsAllElevenCaptionsOfEachLanguage) {
    // Every language after every other, so no caption survives from the one before.
    for (int16_t before = 1; before <= 3; ++before)
        for (int16_t language = 1; language <= 3; ++language) {
            BIJSCHRIFT(before);
            BIJSCHRIFT(language);
            ExpectCaptions(kExpected[language - 1],
                           "language " + std::to_string(language) + " after " +
                               std::to_string(before));
        }
}

TEST_F(Bijschrift, CommandLabelsAre79CharactersInFourCharacterCells) {
    for (int16_t language = 1; language <= 3; ++language) {
        BIJSCHRIFT(language);
        EXPECT_EQ(captions_.SBALK.length(), 79u);
        // Positions count from 1: cell 20 starts at 19 * 4 + 1 = 77, where only three characters
        // are left, so asking for four yields three.
        EXPECT_EQ(captions_.SBALK.copy(77, 4), " M ");
    }
    BIJSCHRIFT(2);
    // Cell 11 starts at 10 * 4 + 1 = 41.
    EXPECT_EQ(captions_.SBALK.copy(41, 4), "QTT ");
}

TEST_F(Bijschrift, FreeWaterCaptionStartsWithABlankExceptInGerman) {
    BIJSCHRIFT(3);
    EXPECT_EQ(captions_.SWATER[1], 'f');
    BIJSCHRIFT(1);
    EXPECT_EQ(captions_.SWATER[1], ' ');
}

TEST_F(Bijschrift, CaptionsHaveTheirCapacities) {
    EXPECT_EQ(captions_.SBALK.capacity(), 80u);
    EXPECT_EQ(captions_.SCORRG.capacity(), 80u);
    EXPECT_EQ(captions_.SWATER.capacity(), 80u);
    for (std::size_t capacity : {captions_.SBUISA.capacity(), captions_.SBUISB.capacity(), captions_.SBUISC.capacity(),
                                 captions_.SBUISM.capacity(), captions_.SNEERS.capacity(), captions_.SOPP.capacity(),
                                 captions_.SGOOT.capacity(), captions_.SDRAIN.capacity()})
        EXPECT_EQ(capacity, 30u);
}

TEST_F(Bijschrift, LanguageNumbersOutsideOneToThreeLeaveTheCaptionsAsTheyWere) {
    // The values next to the valid range on both sides, a negative one and the largest int16_t.
    for (int16_t language : {int16_t(0), int16_t(4), int16_t(-1), int16_t(32767)}) {
        // German is set again before each value, so a change made in one round can't carry over
        // into the next.
        BIJSCHRIFT(3);
        BIJSCHRIFT(language);
        ExpectCaptions(kExpected[2], "language " + std::to_string(language));
    }
}

TEST_F(Bijschrift, FirstCallOutsideOneToThreeLeavesTheCaptionsEmpty) {
    BIJSCHRIFT(2);  // another run's captions
    {
        // The newest context is the one Program() and BIJSCHRIFT work on; when it is destroyed at
        // the closing brace, the first is current again with its English captions.
        ProgramContext other(std::make_unique<HeadlessBackend>());
        EXPECT_EQ(Current().BALK, "") << "a new run starts with empty captions";
        BIJSCHRIFT(0);
        BIJSCHRIFT(4);
        const Captions c = Current();
        const bool empty = c.BALK.empty() && c.CORRG.empty() && c.WATER.empty() && c.BUISA.empty() &&
                           c.BUISB.empty() && c.BUISC.empty() && c.BUISM.empty() && c.NEERS.empty() &&
                           c.OPP.empty() && c.GOOT.empty() && c.DRAIN.empty();
        EXPECT_TRUE(empty);
    }
    ExpectCaptions(kExpected[1], "the first run keeps its own captions");
}

}  // namespace
