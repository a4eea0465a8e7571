// How SDL's events become keys, in the key map and in the real window on SDL's offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "key_chars.h"
#include "keybuffer.h"
#include "sdl_keymap.h"
#include "sdl_window.h"

namespace {

using testing_support::Chars;
using testing_support::Drain;

// SDL's events, as the window receives them.
SDL_Event KeyDown(SDL_Keycode symbol, Uint16 modifiers = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = symbol;
    // The default KMOD_NONE also means that Num Lock is off, which is why the bare SDLK_KP_8 case
    // below expects the Up arrow, while the same symbol with KMOD_NUM expects the digit.
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The text goes into a fixed array inside the event; SDL_strlcpy cuts it to that size and
    // keeps the closing zero. The longest text used here has three bytes.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

SDL_Event WindowClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return event;
}

// Feeds the events in order into one fresh buffer and returns all it then holds. A key-down and
// its text event that both yielded a character would therefore show up as two characters, not one.
std::string Collect(const std::vector<SDL_Event>& events) {
    KeyBuffer buffer;
    for (const SDL_Event& event : events) CollectKeys(event, buffer);
    return Drain(buffer);
}

struct EventCase {
    const char* what;
    std::vector<SDL_Event> events;  // as SDL reports one key press
    // A std::string rather than a C string, because an extended key is a zero byte followed by its
    // code: Up is {0, 'H'}, and a C string would end before the 'H'.
    std::string chars;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.what; }

class SdlKeyPress : public ::testing::TestWithParam<EventCase> {};

// The whole string is compared, so a surplus character fails just as a missing one does. The case
// outside Windows-1252 expects an empty string.
TEST_P(SdlKeyPress, YieldsExactlyOneCharacterOrPair) {
    EXPECT_EQ(Collect(GetParam().events), GetParam().chars);
}

// Printable keys come as a key-down plus a text event and must still give one character, taken
// from the text: SDLK_h with Shift and "H" gives "H". Text arrives as UTF-8 and leaves as one
// Windows-1252 byte: C3 A9 is U+00E9 and gives E9, E2 82 AC is U+20AC and gives 80. The names
// become part of the test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeyPress,
    ::testing::Values(
        EventCase{"h", {KeyDown(SDLK_h), Text("h")}, "h"},
        EventCase{"ShiftH", {KeyDown(SDLK_h, KMOD_LSHIFT), Text("H")}, "H"},
        EventCase{"CapsLockH", {KeyDown(SDLK_h, KMOD_CAPS), Text("H")}, "H"},
        EventCase{"Space", {KeyDown(SDLK_SPACE), Text(" ")}, " "},
        EventCase{"Digit", {KeyDown(SDLK_7), Text("7")}, "7"},
        EventCase{"Enter", {KeyDown(SDLK_RETURN)}, Chars({13})},
        EventCase{"KeypadEnter", {KeyDown(SDLK_KP_ENTER)}, Chars({13})},
        EventCase{"Escape", {KeyDown(SDLK_ESCAPE)}, Chars({27})},
        EventCase{"Tab", {KeyDown(SDLK_TAB)}, Chars({9})},
        EventCase{"Backspace", {KeyDown(SDLK_BACKSPACE)}, Chars({8})},
        EventCase{"CtrlC", {KeyDown(SDLK_c, KMOD_LCTRL)}, Chars({3})},
        EventCase{"Up", {KeyDown(SDLK_UP)}, Chars({0, 'H'})},
        EventCase{"ShiftUp", {KeyDown(SDLK_UP, KMOD_RSHIFT)}, Chars({0, 'H'})},
        EventCase{"Left", {KeyDown(SDLK_LEFT)}, Chars({0, 'K'})},
        EventCase{"ShiftLeft", {KeyDown(SDLK_LEFT, KMOD_LSHIFT)}, Chars({0, 'K'})},
        EventCase{"Right", {KeyDown(SDLK_RIGHT)}, Chars({0, 'M'})},
        EventCase{"Down", {KeyDown(SDLK_DOWN)}, Chars({0, 'P'})},
        EventCase{"ShiftDown", {KeyDown(SDLK_DOWN, KMOD_LSHIFT)}, Chars({0, 'P'})},
        EventCase{"CtrlLeft", {KeyDown(SDLK_LEFT, KMOD_LCTRL)}, Chars({0, 's'})},
        EventCase{"CtrlRight", {KeyDown(SDLK_RIGHT, KMOD_RCTRL)}, Chars({0, 't'})},
        EventCase{"Home", {KeyDown(SDLK_HOME)}, Chars({0, 'G'})},
        EventCase{"End", {KeyDown(SDLK_END)}, Chars({0, 'O'})},
        EventCase{"PageUp", {KeyDown(SDLK_PAGEUP)}, Chars({0, 'I'})},
        EventCase{"PageDown", {KeyDown(SDLK_PAGEDOWN)}, Chars({0, 'Q'})},
        EventCase{"Insert", {KeyDown(SDLK_INSERT)}, Chars({0, 'R'})},
        EventCase{"Delete", {KeyDown(SDLK_DELETE)}, Chars({0, 'S'})},
        EventCase{"F1", {KeyDown(SDLK_F1)}, Chars({0, ';'})},
        EventCase{"F10", {KeyDown(SDLK_F10)}, Chars({0, 'D'})},
        EventCase{"AltF4", {KeyDown(SDLK_F4, KMOD_LALT)}, Chars({0, 'k'})},
        EventCase{"CloseBox", {WindowClose()}, Chars({0, 'k'})},
        EventCase{"KeypadUpWithoutNumLock", {KeyDown(SDLK_KP_8)}, Chars({0, 'H'})},
        EventCase{"KeypadEightWithNumLock", {KeyDown(SDLK_KP_8, KMOD_NUM), Text("8")}, "8"},
        EventCase{"EWithAcute", {Text("\xc3\xa9")}, "\xe9"},
        EventCase{"Euro", {Text("\xe2\x82\xac")}, "\x80"},
        EventCase{"OutsideWindows1252", {Text("\xe4\xb8\xad")}, ""}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.what); });

// Up gives the pair 0, 72 and Shift+H the single character 72, so a reader that drops the leading
// zero cannot tell them apart; lower-case h is 104. up[1] is the second half of the pair.
TEST(SdlKeyPress, ShiftHGivesTheUpArrowsCodeAndLowerCaseHDoesNot) {
    const std::string shiftH = Collect({KeyDown(SDLK_h, KMOD_LSHIFT), Text("H")});
    const std::string up = Collect({KeyDown(SDLK_UP)});
    const std::string h = Collect({KeyDown(SDLK_h), Text("h")});
    EXPECT_EQ(shiftH, std::string(1, up[1]));
    EXPECT_NE(h, std::string(1, up[1]));
}

// The real window on SDL's offscreen driver, asked for explicitly: no display is needed.
class OffscreenWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before open, since SDL chooses its video driver when video starts; the final 1
        // replaces a value already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string why;
        ASSERT_TRUE(window.open("Morvenbek data presentation", why)) << why;
    }
    // GoogleTest also calls this when SetUp has failed, so close may meet a window that did not
    // open. Removing the variable keeps the offscreen choice from reaching later tests in the same
    // process.
    void TearDown() override {
        window.close();
        unsetenv("SDL_VIDEODRIVER");
    }
    SdlBackend window;
};

TEST_F(OffscreenWindow, TurnsQueuedEventsIntoKeysInTheirOrder) {
    const std::vector<SDL_Event> events = {KeyDown(SDLK_h, KMOD_LSHIFT), Text("H"), KeyDown(SDLK_RETURN),
                                           KeyDown(SDLK_UP), WindowClose()};
    // The loop copies each event because SDL_PushEvent takes a non-const pointer. It returns 1
    // only when the event was queued; 0 means that it was filtered out.
    for (SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    KeyBuffer buffer;
    // Everything is queued beforehand, and this single wait must take it all: five events become
    // four keys and six characters, as the Shift+H key-down adds nothing beside its text.
    window.waitForKey(buffer);
    EXPECT_EQ(Drain(buffer), Chars({'H', 13, 0, 'H', 0, 'k'}));
}

}  // namespace
