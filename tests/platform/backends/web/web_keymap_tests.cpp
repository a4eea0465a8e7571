// The browser page's keys: each keydown the page passes on must give the key the desktop
// window gives for the same key press.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "keys.h"
#include "sdl_keymap.h"
#include "web_keymap.h"

namespace {

// Turns a key into text that keeps extended and plain keys apart: a plain 'H' reads "72", an
// extended key with the same code "0+72". Comparing these texts makes a failed check readable.
std::string Describe(const std::optional<Key>& key) {
    if (!key) return "nothing";
    return (key->extended ? "0+" : "") + std::to_string(int(key->code));
}

// The same physical key as SDL and the browser name it.
struct SameKey {
    SDL_Keycode symbol;
    const char* browserName;
};

// Only keys that type no character belong here, since the test passes 0 as the typed character for
// each of them.
const std::vector<SameKey> kKeysWithoutCharacter = {
    {SDLK_RETURN, "Enter"},      {SDLK_ESCAPE, "Escape"},    {SDLK_TAB, "Tab"},
    {SDLK_BACKSPACE, "Backspace"}, {SDLK_UP, "ArrowUp"},     {SDLK_LEFT, "ArrowLeft"},
    {SDLK_RIGHT, "ArrowRight"},  {SDLK_DOWN, "ArrowDown"},   {SDLK_HOME, "Home"},
    {SDLK_END, "End"},           {SDLK_PAGEUP, "PageUp"},    {SDLK_PAGEDOWN, "PageDown"},
    {SDLK_INSERT, "Insert"},     {SDLK_DELETE, "Delete"},    {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},   {SDLK_F3, "F3"},   {SDLK_F4, "F4"},   {SDLK_F5, "F5"},   {SDLK_F6, "F6"},
    {SDLK_F7, "F7"},   {SDLK_F8, "F8"},   {SDLK_F9, "F9"},   {SDLK_F10, "F10"}, {SDLK_F11, "F11"},
    {SDLK_F12, "F12"},
};

// Uses the desktop key map as the reference instead of fixed codes: 26 keys under 6 modifier sets
// make 156 comparisons, so a change to one map alone shows up here.
TEST(BrowserKeys, KeysWithoutACharacterGiveTheDesktopsCodesWithEveryModifier) {
    // Num Lock on, as the browser reports the keypad's keys by what they do.
    const std::vector<std::pair<Uint16, KeyModifiers>> modifiers = {
        {KMOD_NONE, {}},
        {KMOD_LSHIFT, {.shift = true}},
        {KMOD_LCTRL, {.ctrl = true}},
        {KMOD_LALT, {.alt = true}},
        {KMOD_LCTRL | KMOD_LSHIFT, {.shift = true, .ctrl = true}},
        {KMOD_LALT | KMOD_LCTRL, {.ctrl = true, .alt = true}},
    };
    for (const SameKey& key : kKeysWithoutCharacter) {
        for (const auto& [sdl, browser] : modifiers) {
            // Num Lock is added to every set on the SDL side only; KeyModifiers as used here has
            // no counterpart to set. The cast is needed because the OR yields an int.
            const std::optional<Key> desktop = KeyFromKeyDown(key.symbol, Uint16(sdl | KMOD_NUM));
            const std::optional<Key> page = KeyFromBrowserKey(key.browserName, 0, browser);
            // Without this check, a key unknown to both maps would read "nothing" on both sides
            // and pass. ASSERT ends the test at the first such key, whereas the EXPECT below lets
            // the loop go on.
            ASSERT_TRUE(desktop.has_value()) << key.browserName;
            EXPECT_EQ(Describe(page), Describe(desktop)) << key.browserName << " with SDL modifiers " << sdl;
        }
    }
}

struct TypedCase {
    const char* what;
    const char* name;  // KeyboardEvent.key
    // The code point that the key types, or 0 for keys that type none, such as Shift alone or a
    // dead key.
    char32_t typed;
    KeyModifiers held;
    // Empty when the key press must give no key at all.
    std::optional<Key> key;
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.what; }

class BrowserTypedKey : public ::testing::TestWithParam<TypedCase> {};

// Unlike the test above, this one compares with codes written out in the table, because on the
// desktop typed characters arrive as text events rather than through KeyFromKeyDown.
TEST_P(BrowserTypedKey, GivesTheCharacterTheDesktopTypes) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(Describe(KeyFromBrowserKey(c.name, c.typed, c.held)), Describe(c.key));
}

// Ctrl with a letter gives its place in the alphabet, so c and C both give 3, while Ctrl with a
// digit gives nothing. Ctrl and Alt together count as AltGr, so the euro sign is typed as 0x80 and
// not taken for a control key. "ArrowUpper" begins with the known name "ArrowUp" and must still
// give nothing, so names have to match in full.
INSTANTIATE_TEST_SUITE_P(
    Keys, BrowserTypedKey,
    ::testing::Values(
        TypedCase{"h", "h", U'h', {}, Key::Char('h')},
        TypedCase{"ShiftH", "H", U'H', {.shift = true}, Key::Char('H')},
        TypedCase{"Space", " ", U' ', {}, keys::Space},
        TypedCase{"AltLetterTypesIt", "x", U'x', {.alt = true}, Key::Char('x')},
        TypedCase{"CtrlC", "c", U'c', {.ctrl = true}, Key::Char(3)},
        TypedCase{"CtrlShiftC", "C", U'C', {.shift = true, .ctrl = true}, Key::Char(3)},
        TypedCase{"CtrlDigitTypesNothing", "1", U'1', {.ctrl = true}, std::nullopt},
        TypedCase{"AltGrEuro", "\xe2\x82\xac", U'\u20AC', {.ctrl = true, .alt = true}, Key::Char(0x80)},
        TypedCase{"EWithAcute", "\xc3\xa9", U'\u00E9', {}, Key::Char(0xE9)},
        TypedCase{"OutsideWindows1252", "\xe4\xb8\xad", U'\u4E2D', {}, std::nullopt},
        TypedCase{"ShiftAlone", "Shift", 0, {.shift = true}, std::nullopt},
        TypedCase{"DeadKey", "Dead", 0, {}, std::nullopt},
        TypedCase{"UnknownName", "ArrowUpper", 0, {}, std::nullopt}),
    [](const ::testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.what); });

}  // namespace
