// The language screen's texts, byte for byte where a plain reading of them could mislead.
#include <gtest/gtest.h>

#include "DRELMIKS_texts.h"

namespace {

using namespace DRELMIKS;

TEST(LanguageTexts, IntroductionLinesKeepTheirTrailingBlanks) {
    EXPECT_EQ(ATEKST[1][14].view(),
              "worden in- en uitgeschakeld.                             ");
    EXPECT_EQ(ATEKST[2][7].view(),
              "the bottomside of the container stood on surface and then ");
    EXPECT_EQ(ATEKST[2][10].view(), "The actual level can be rowly estimated departing from  ");
    for (int16_t language = 1; language <= 3; ++language)
        for (int16_t line = 1; line <= 16; ++line)
            EXPECT_EQ(ATEKST[language][line].capacity(), 60u);
}

TEST(LanguageTexts, NonAsciiCharactersAreWindows1252Bytes) {
    // The first argument of copy is a position counted from 1: 26 is the g and 27 the e, so the
    // byte 0x8b stands at 28, the index read below as 139.
    EXPECT_EQ(ATEKST[1][5].copy(26, 5), "ge\x8bns");
    EXPECT_EQ(uint8_t(ATEKST[1][5][28]), 139);
    // The literal is split because a hex escape takes in every hex digit after it; unsplit, the b
    // and e of "ber" would join the escape.
    EXPECT_EQ(ATEKST[3][6].copy(39, 4), "\xfc" "ber");
    EXPECT_EQ(ATEKST[3][8].copy(42, 4), "H\xf6he");
    EXPECT_EQ(ATEKST[3][9].copy(35, 9), "gesch\xe4tzt");
}

TEST(LanguageTexts, QuotesInsideTextsBelongToThem) {
    EXPECT_EQ(ATEKST[1][16].copy(1, 35), "gelijknamige verslag: \"Quorvalend\".");
    EXPECT_EQ(ATEKST[3][12].copy(1, 5), "\"COR\"");
}

TEST(LanguageTexts, TitlesKeyLinesAndBar) {
    EXPECT_EQ(AOPSCHR[1].view(), " QUORVALEND ");
    EXPECT_EQ(AOPSCHR[3].view(), "QUORVALEND");
    EXPECT_EQ(ANAVIGATIE[1].view(), " navigeren met pijltoetsen,  bevestigen met KEY ");
    EXPECT_EQ(ANAVIGATIE[2].view(), "navigation with arrow-key, confirmation with KEY");
    EXPECT_EQ(ANAVIGATIE[3].view(), "navigation mit Pfeiltasten,  accordieren mit KEY");
    // With 33 characters the last cell is cut short: substr(24, 12) stops at the end and returns 9
    // characters.
    EXPECT_EQ(kLanguageBar.size(), 33u);
    // Each name lies inside its 12-character (96-pixel) cell of the bar.
    EXPECT_EQ(kLanguageBar.substr(0, 12), " Nederlands ");
    EXPECT_EQ(kLanguageBar.substr(12, 12), "  English   ");
    EXPECT_EQ(kLanguageBar.substr(24, 12), "  Deutsch");
}

}  // namespace
