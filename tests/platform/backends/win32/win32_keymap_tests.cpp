// The Windows key messages give the keys the desktop's key reader gives for the same keys.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "keys.h"
#include "win32_keymap.h"

namespace {

struct KeyDownCase {
    const char* name;
    unsigned vk;
    KeyModifiers held;
    // Empty for a key-down that gives no key itself, either because its character follows in
    // WM_CHAR or because it is a modifier pressed alone.
    std::optional<Key> expected;
};

// The values are positional, in the order shift, ctrl, alt; reordering the members of KeyModifiers
// would silently change what these constants mean. AltGr is Ctrl and Alt together, as Windows
// reports it.
constexpr KeyModifiers kPlain{}, kShift{true, false, false}, kCtrl{false, true, false}, kAlt{false, false, true},
    kAltGr{false, true, true};

// Letters and keypad digits must give nothing here, or they would be entered twice, once from the
// key-down and once from WM_CHAR. Ctrl+C does give a key, 3, but 'Q' with Ctrl and Alt does not,
// since AltGr may type a character. Shift changes the code of F1 and Tab but not that of the
// arrows.
TEST(Win32KeyDown, GivesTheKeyReadersCodes) {
    const std::vector<KeyDownCase> cases = {
        {"arrows", VK_UP, kPlain, keys::Up},
        {"left", VK_LEFT, kPlain, keys::Left},
        {"right", VK_RIGHT, kPlain, keys::Right},
        {"down", VK_DOWN, kPlain, keys::Down},
        {"Shift leaves the arrows alone", VK_UP, kShift, keys::Up},
        {"Shift+Left", VK_LEFT, kShift, keys::Left},
        {"Ctrl+Left", VK_LEFT, kCtrl, keys::CtrlLeft},
        {"Ctrl+Right", VK_RIGHT, kCtrl, keys::CtrlRight},
        {"Page Up", VK_PRIOR, kPlain, keys::PageUp},
        {"Page Down", VK_NEXT, kPlain, keys::PageDown},
        {"Home", VK_HOME, kPlain, keys::Home},
        {"Delete", VK_DELETE, kPlain, keys::Delete},
        {"F1", VK_F1, kPlain, keys::F(1)},
        {"F10 opens no menu", VK_F10, kPlain, keys::F(10)},
        {"F4 without Alt", VK_F4, kPlain, keys::F(4)},
        {"Alt+F4 is the close request", VK_F4, kAlt, keys::Close},
        {"Shift+F1", VK_F1, kShift, Key::Ext('T')},
        {"F12", VK_F12, kPlain, Key::Ext(0x86)},
        {"Enter", VK_RETURN, kPlain, keys::Enter},
        {"Escape", VK_ESCAPE, kPlain, keys::Escape},
        {"Tab", VK_TAB, kPlain, keys::Tab},
        {"Shift+Tab", VK_TAB, kShift, Key::Ext(0x0F)},
        {"Backspace", VK_BACK, kPlain, keys::Backspace},
        {"Ctrl+C", 'C', kCtrl, Key::Char(3)},
        {"Ctrl+A", 'A', kCtrl, Key::Char(1)},
        {"a letter types through WM_CHAR", 'H', kPlain, std::nullopt},
        {"so does a shifted one", 'H', kShift, std::nullopt},
        {"AltGr types through WM_CHAR", 'Q', kAltGr, std::nullopt},
        {"a keypad digit with Num Lock on", VK_NUMPAD8, kPlain, std::nullopt},
        {"Shift alone", VK_SHIFT, kShift, std::nullopt},
        {"Alt alone", VK_MENU, kAlt, std::nullopt},
    };
    // EXPECT rather than ASSERT, so one run reports every failing row by its name. An empty result
    // equals only an empty expectation.
    for (const KeyDownCase& c : cases) EXPECT_EQ(KeyFromVirtualKey(c.vk, c.held), c.expected) << c.name;
}

TEST(Win32Character, IsTheWindows1252Byte) {
    struct Case {
        // One UTF-16 unit, so a character outside the BMP comes as two units, and neither half can
        // be mapped alone.
        char16_t unit;
        std::optional<Key> expected;
    };
    // Enter, Escape and Backspace already give their keys on key-down; accepting their control
    // characters here as well would enter them twice.
    const std::vector<Case> cases = {
        {u'h', Key::Char('h')},   {u'H', Key::Char('H')},    {u' ', keys::Space},
        {u'7', Key::Char('7')},   {u'\u00E9', Key::Char(0xE9)},  // é: the same number in both
        {u'\u20AC', Key::Char(0x80)},  // the euro sign: not its UTF-16 number
        {u'\u0153', Key::Char(0x9C)},  // œ
        {u'\u0101', std::nullopt},     // ā has no Windows-1252 byte
        {u'\r', std::nullopt},  {u'\x1B', std::nullopt}, {u'\x7F', std::nullopt},  // from key-downs
        {char16_t(0xD83D), std::nullopt},  // half of a character outside the BMP
    };
    // The cast prints the unit as a number, since a narrow stream has no text form for char16_t;
    // the euro sign shows as 8364.
    for (const Case& c : cases) EXPECT_EQ(KeyFromCharacter(c.unit), c.expected) << int(c.unit);
}

}  // namespace
