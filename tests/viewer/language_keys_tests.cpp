// The language bar's keys: arrows (and capital H, K, M, P) move the highlight with
// wrap-around, every other key confirms the highlighted language.
#include <gtest/gtest.h>

#include <string>

#include "UNTPROGDELEN.h"
#include "language_screen.h"
#include "image_compare.h"
#include "DRELMIKS.h"

namespace shell_tests {
namespace {

using testing_support::ImagesMatch;
using namespace keys;

// In every case the last key of script is the one that confirms; the keys before it only move the
// highlight.
struct KeyCase {
    std::string name;
    std::vector<Key> script;
    int16_t language;  // the confirmed language
};

// GoogleTest prints a failing parameter with this operator. It must stay in the namespace of
// KeyCase, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

class LanguageKeys : public testing::TestWithParam<KeyCase> {};

// The counts of waits and leftover keys pin down when the screen ended. If a moving key confirmed
// too early, keys would be left over and there would be fewer waits than keys.
TEST_P(LanguageKeys, ConfirmTheHighlightedLanguageAfterExactlyTheScriptedKeys) {
    const KeyCase& c = GetParam();
    const LanguageScreenRun run = RunLanguageScreen(c.script);
    EXPECT_EQ(run.main.TAAL, c.language);
    EXPECT_EQ(run.main.KTL, c.language);
    EXPECT_TRUE(run.main.UIT);
    // One wait for each key: Right, Right, Right, Enter must give four.
    EXPECT_EQ(run.waits.size(), c.script.size());
    EXPECT_EQ(run.keysLeft, 0u);
}

// The highlight starts on 1 and the languages run from 1 to 3, so one Left gives 3 and three
// Rights give 1 again. The capitals H, K, M and P have the codes 72, 75, 77 and 80, which are also
// the PC's extended key codes for Up, Left, Right and Down. The small letters have other codes and
// confirm.
const KeyCase kKeyCases[] = {
    {"Enter", {Enter}, 1},
    {"Escape", {Escape}, 1},
    {"Blank", {Space}, 1},
    {"Tab", {Tab}, 1},
    {"F1", {F(1)}, 1},
    {"F10", {F(10)}, 1},
    {"Home", {Home}, 1},
    {"CtrlLeft", {CtrlLeft}, 1},
    {"CtrlRight", {CtrlRight}, 1},
    {"CloseBox", {Close}, 1},
    {"LowerH", {Key::Char('h')}, 1},
    {"LowerK", {Key::Char('k')}, 1},
    {"LowerM", {Key::Char('m')}, 1},
    {"LowerP", {Key::Char('p')}, 1},
    {"CapitalQ", {Key::Char('Q')}, 1},
    {"Digit", {Key::Char('2')}, 1},
    {"RightThenEnter", {Right, Enter}, 2},
    {"DownThenEnter", {Down, Enter}, 2},
    {"LeftWrapsToGerman", {Left, Enter}, 3},
    {"UpWrapsToGerman", {Up, Enter}, 3},
    {"RightWrapsFromGermanToDutch", {Right, Right, Right, Enter}, 1},
    {"DownWrapsFromGermanToDutch", {Down, Down, Down, Enter}, 1},
    {"TwoLeftsReachEnglish", {Left, Left, Enter}, 2},
    {"CapitalHMovesBack", {Key::Char('H'), Enter}, 3},
    {"CapitalKMovesBack", {Key::Char('K'), Enter}, 3},
    {"CapitalMMovesOn", {Key::Char('M'), Enter}, 2},
    {"CapitalPMovesOn", {Key::Char('P'), Enter}, 2},
    {"LetterConfirmsAfterMoving", {Right, Right, Key::Char('x')}, 3},
    {"CloseBoxConfirmsAfterMoving", {Left, Close}, 3},
    {"CtrlArrowConfirmsAfterMoving", {Right, CtrlRight}, 2},
};

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, LanguageKeys, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return info.param.name;
                         });

// The last wait holds the picture before Escape is delivered and final the one after KIESTAAL has
// returned, so equality means that confirming draws nothing. Left comes first so that a redrawn
// screen is tested, not the initial one.
TEST(LanguageKeys, ConfirmingKeyLeavesTheScreenAsItWas) {
    const LanguageScreenRun run = RunLanguageScreen({Left, Escape});
    EXPECT_TRUE(ImagesMatch("language-confirmed", run.final, run.waits.back()));
}

// KIES on a longer range, as the command bar uses the same rule.
struct StepCase {
    Key key;
    int16_t from, to;
    bool confirmed;
};

// The range is 1 to 20, both ends included: Right on 20 gives 1 and Left on 1 gives 20. A
// confirming key must leave the cell as it was. The step from 11 to 10 crosses from two digits to
// one without wrapping.
TEST(Kies, MovesOneStepWithWrapAroundOrConfirms) {
    const StepCase cases[] = {
        {Right, 1, 2, false},  {Right, 20, 1, false}, {Down, 19, 20, false},
        {Left, 1, 20, false},  {Up, 2, 1, false},     {Left, 11, 10, false},
        {Enter, 11, 11, true}, {Close, 20, 20, true}, {Key::Char('m'), 5, 5, true},
    };
    // The Enter in the script is used up by the language screen itself, which leaves c.key as the
    // next key for KIES to read.
    for (const StepCase& c : cases) {
        int16_t cell = c.from;
        char key = 0;
        bool confirmed = false;
        // KIES reads through the window's key reader, so it runs inside an open window.
        RunLanguageScreen({Enter, c.key}, {},
                          [&] { UNTPROGDELEN::KIES(cell, 1, 20, key, confirmed); });
        EXPECT_EQ(cell, c.to) << "from " << c.from;
        EXPECT_EQ(confirmed, c.confirmed) << "from " << c.from;
    }
}

}  // namespace
}  // namespace shell_tests
