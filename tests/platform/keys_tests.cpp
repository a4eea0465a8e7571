// The key reader: its buffer, the headless key script, and how SDL's events become keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "WinCrt.h"
#include "PlatformContext.h"
#include "WinGraph.h"
#include "headless.h"
#include "keybuffer.h"
#include "sdl_keymap.h"
#include "sdl_window.h"
#include "headless_window.h"

namespace {

// Everything the buffer hands out, character by character.
std::string Drain(KeyBuffer& buffer) {
    // Empties the buffer as it reads. An extended key adds two characters to the result, its zero
    // and its code.
    std::string chars;
    while (!buffer.empty()) chars += buffer.pop();
    return chars;
}

// Builds the string from numbers so that it can hold a zero; a string made from a plain literal
// would end there.
std::string Chars(std::initializer_list<int> codes) {
    std::string chars;
    for (int c : codes) chars += char(c);
    return chars;
}

TEST(KeyBuffer, GivesAnExtendedKeyAsZeroThenItsCode) {
    KeyBuffer buffer;
    buffer.push(keys::Up);
    buffer.push(Key::Char('a'));
    EXPECT_EQ(Drain(buffer), Chars({0, 'H', 'a'}));
}

// The buffer holds 31 keys. Right and 30 letters fill it, although they are 32 characters; F1 then
// pushes out both halves of Right, leaving the 30 letters followed by 0 and ';'.
TEST(KeyBuffer, WhenFullDropsTheOldestKeyCountingAPairAsOne) {
    KeyBuffer buffer;
    buffer.push(keys::Right);  // the oldest, dropped by the 32nd key
    for (int i = 0; i < 30; ++i) buffer.push(Key::Char(uint8_t('A' + i)));
    EXPECT_EQ(buffer.size(), 31u);
    buffer.push(keys::F(1));
    EXPECT_EQ(buffer.size(), 31u);
    std::string expected;
    for (int i = 0; i < 30; ++i) expected += char('A' + i);
    expected += Chars({0, ';'});
    EXPECT_EQ(Drain(buffer), expected);
}

// Dropping a half-read pair would lose the code that belongs to the zero already handed out.
// Down's 'P' must therefore still follow, and the first 'x' makes room for 'z', which leaves 29 of
// the 30.
TEST(KeyBuffer, WhenFullKeepsAKeyWhoseZeroWasReadAndDropsTheNext) {
    KeyBuffer buffer;
    buffer.push(keys::Down);
    for (int i = 0; i < 30; ++i) buffer.push(Key::Char('x'));
    ASSERT_EQ(buffer.pop(), 0);
    buffer.push(Key::Char('z'));
    EXPECT_EQ(buffer.size(), 31u);
    EXPECT_EQ(buffer.pop(), 'P');
    EXPECT_EQ(Drain(buffer), std::string(29, 'x') + "z");
}

// The key reader over a headless window.
class KeyReader : public testing_support::HeadlessWindowTest {};

// Three keys give five characters, as Left and Close are pairs and Enter is one. The sixth read
// needs a fourth wait, for which the script has no key, so it throws.
TEST_F(KeyReader, ReadKeyTakesEachScriptedKeyAtAWait) {
    backend.addKeys({keys::Left, keys::Enter, keys::Close});
    std::string chars;
    for (int i = 0; i < 5; ++i) chars += ReadKey();
    EXPECT_EQ(chars, Chars({0, 'K', 13, 0, 'k'}));
    EXPECT_EQ(backend.keyWaits(), 3u);  // the second half of a pair needs no wait
    EXPECT_THROW(ReadKey(), ScriptExhausted);
}

// Keys typed ahead are there without a wait, unlike those of addKeys, which arrive one at a time
// as ReadKey waits. Asking twice must leave the 'q' for ReadKey.
TEST_F(KeyReader, KeyPressedTakesNothingAway) {
    EXPECT_FALSE(KeyPressed());
    backend.typeAhead({Key::Char('q')});
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'q');
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(backend.keyWaits(), 0u);
}

TEST_F(KeyReader, PresentsThePictureOnlyWhenItChangedSinceItWasLastShown) {
    backend.addKeys({Key::Char('1'), Key::Char('2'), Key::Char('3')});
    std::vector<uint8_t> seen;
    // Notes the pixel at (5, 5) of the picture shown at each wait, so the test can tell what the
    // user would see then.
    backend.onKeyWait([&](std::size_t, const PaletteImage& image) { seen.push_back(image.at(5, 5)); });
    SetColor(White);
    ReadKey();
    // The baseline is taken after the first wait, which may itself have shown the picture.
    const std::size_t afterFirst = backend.presents();
    KeyPressed();
    ReadKey();
    EXPECT_EQ(backend.presents(), afterFirst);  // nothing drawn in between
    // A line from a point to itself sets one pixel. That is enough to count as a change, so the
    // next wait presents once more and the observer sees White there.
    Line(5, 5, 5, 5);
    ReadKey();
    EXPECT_EQ(backend.presents(), afterFirst + 1);
    EXPECT_EQ(seen, (std::vector<uint8_t>{0, 0, uint8_t(White)}));
}

// The 'a' and Up typed into the first window are not read before it closes. If they outlived it,
// ReadKey would return 'a' instead of the new window's 'b'.
TEST_F(KeyReader, ANewWindowStartsWithNoKeysAndShowsItselfAtTheFirstWait) {
    backend.typeAhead({Key::Char('a'), keys::Up});
    ASSERT_TRUE(KeyPressed());
    // Taken after KeyPressed, so a picture shown by that call is not counted for the new window.
    const std::size_t shown = backend.presents();
    CloseGraph();
    int16_t driver = 2, mode = 4;
    InitGraph(driver, mode, "again");
    backend.addKeys({Key::Char('b')});
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(backend.presents(), shown + 1) << "the new window's picture is shown at its first wait";
}

// The first context ends while younger ones live, which must leave the third current. When the
// third ends, the second takes over. Holding two of them by pointer lets the test end them out of
// the order of their creation.
TEST(PlatformContexts, EndInAnyOrderAndTheYoungestStillAliveIsCurrentAgain) {
    auto first = std::make_unique<PlatformContext>(std::make_unique<HeadlessBackend>());
    PlatformContext second(std::make_unique<HeadlessBackend>());
    auto third = std::make_unique<PlatformContext>(std::make_unique<HeadlessBackend>());
    first.reset();
    EXPECT_EQ(&CurrentPlatform(), third.get());
    third.reset();
    EXPECT_EQ(&CurrentPlatform(), &second);
}

TEST(KeyReaderContexts, EachContextKeepsItsOwnKeysAndPicture) {
    // The second backend ends with its run; what it last saw of its window stays here.
    struct TellsItsClose : HeadlessBackend {
        // Keeps a reference to the test's own flag, which must outlive the backend.
        explicit TellsItsClose(bool& closed) : closed(closed) {}
        void close() override {
            closed = true;
            HeadlessBackend::close();
        }
        bool& closed;
    };
    PlatformContext first(std::make_unique<HeadlessBackend>());
    HeadlessBackend& firstBackend = first.backendAs<HeadlessBackend>();
    int16_t driver = 2, mode = 4;
    InitGraph(driver, mode, "first");
    firstBackend.typeAhead({Key::Char('1')});
    // The '1' is waiting unread when the second context starts; it is read at the end, after that
    // context is gone.
    ASSERT_TRUE(KeyPressed());
    bool secondClosed = false;
    {
        // Becomes the current context at once, so the free functions below act on its window. The
        // end of this block destroys it and makes the first one current again.
        PlatformContext second(std::make_unique<TellsItsClose>(secondClosed));
        InitGraph(driver, mode, "second");
        SetColor(White);
        Line(0, 0, 9, 0);
        EXPECT_FALSE(KeyPressed()) << "the first context's key stays with it";
        second.backendAs<HeadlessBackend>().addKeys({Key::Char('2')});
        EXPECT_EQ(ReadKey(), '2');
        EXPECT_EQ(GraphImage().at(0, 0), White);
        // Read through the first context directly, since GraphImage follows the current one, which
        // is the second here.
        EXPECT_EQ(first.graph.image.at(0, 0), 0) << "the second context's line is not in the first picture";
    }
    EXPECT_EQ(GraphImage().at(0, 0), 0) << "the first context is current again, with its own picture";
    EXPECT_EQ(ReadKey(), '1');
    EXPECT_TRUE(GraphIsOpen()) << "ending the second context closed only its own window";
    EXPECT_TRUE(firstBackend.isOpen());
    // Shows that the second window really was closed, so the first one staying open is not merely
    // because nothing was closed at all.
    EXPECT_TRUE(secondClosed);
}

// The observer is called with the number of the wait, counted from 0, before the key reaches the
// buffer. It is called for the third wait too, although that one finds no key and throws, hence
// the indices 0, 1 and 2.
TEST(HeadlessBackend, ShowsThePictureToTheObserverBeforeEachScriptedKey) {
    HeadlessBackend backend({Key::Char('a'), Key::Char('b')});
    KeyBuffer buffer;
    std::vector<std::size_t> waits;
    backend.onKeyWait([&](std::size_t index, const PaletteImage&) {
        waits.push_back(index);
        // Each key is popped before the next wait, so a key found here would have been added ahead
        // of the observer's call.
        EXPECT_EQ(buffer.size(), 0u);
    });
    backend.waitForKey(buffer);
    EXPECT_EQ(buffer.pop(), 'a');
    backend.waitForKey(buffer);
    EXPECT_EQ(buffer.pop(), 'b');
    EXPECT_THROW(backend.waitForKey(buffer), ScriptExhausted);
    EXPECT_EQ(waits, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(backend.keysLeft(), 0u);
}

// SDL's events, as the window receives them.
SDL_Event KeyDown(SDL_Keycode symbol, Uint16 modifiers = KMOD_NONE) {
    // Value-initialised, so the fields not set below are zero.
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = symbol;
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array; SDL_strlcpy cuts what does not fit and keeps the
    // terminating zero.
    SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
    return event;
}

SDL_Event WindowClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return event;
}

// Uses a fresh buffer for each call, so no key carries over between cases. The result shows what a
// whole series of events yields, not which event gave which character.
std::string Collect(const std::vector<SDL_Event>& events) {
    KeyBuffer buffer;
    for (const SDL_Event& event : events) CollectKeys(event, buffer);
    return Drain(buffer);
}

struct EventCase {
    const char* what;
    std::vector<SDL_Event> events;  // as SDL reports one key press
    // What the program reads for it; empty when the character has no place in Windows-1252.
    std::string chars;
};

// GoogleTest finds this by its name and signature and prints the case's name in messages instead
// of its raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.what; }

class SdlKeyPress : public ::testing::TestWithParam<EventCase> {};

// SDL reports a printable key twice, as a key press and as text, and one of the two must yield
// nothing: 'h' gives "h", not "hh". Keys without text, such as Enter or Ctrl+C, have to come from
// the press alone. Keypad 8 depends on Num Lock: an arrow without it, the digit from the text with
// it.
TEST_P(SdlKeyPress, YieldsExactlyOneCharacterOrPair) {
    EXPECT_EQ(Collect(GetParam().events), GetParam().chars);
}

// The names become parts of the test names, so they must be unique and free of spaces and
// punctuation.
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

// Up is 0 followed by 'H', the very character that Shift+H gives. A program that skips the zero
// therefore takes both for the same key, while the lower-case 'h' stays apart.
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
        // Set before the window opens, because SDL chooses its video driver when its video part
        // starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string why;
        ASSERT_TRUE(window.open("Morvenbek data presentation", why)) << why;
    }
    // GoogleTest runs this even when the assertion in SetUp fails, so the variable does not leak
    // into later tests.
    void TearDown() override {
        window.close();
        unsetenv("SDL_VIDEODRIVER");
    }
    SdlBackend window;
};

// One wait must take in all that is queued. The five events make four keys and six characters: the
// press of Shift+H adds nothing beside its text, and Up and the close box are pairs.
TEST_F(OffscreenWindow, TurnsQueuedEventsIntoKeysInTheirOrder) {
    const std::vector<SDL_Event> events = {KeyDown(SDLK_h, KMOD_LSHIFT), Text("H"), KeyDown(SDLK_RETURN),
                                           KeyDown(SDLK_UP), WindowClose()};
    // Each event is copied because SDL_PushEvent takes a pointer to a non-const event. It returns
    // 1 when the event was queued, 0 when it was filtered out and a negative number on error.
    for (SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    KeyBuffer buffer;
    window.waitForKey(buffer);
    EXPECT_EQ(Drain(buffer), Chars({'H', 13, 0, 'H', 0, 'k'}));
}

}  // namespace
