// The key reader: its buffer, the headless key script and the contexts that own them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WinCrt.h"
#include "PlatformContext.h"
#include "WinGraph.h"
#include "headless.h"
#include "key_chars.h"
#include "keybuffer.h"
#include "headless_window.h"

namespace {

using testing_support::Chars;
using testing_support::Drain;

// The reader takes single characters, so a key without a character arrives in two reads: a zero
// announcing it, then its code. An ordinary key takes one read.
TEST(KeyBuffer, GivesAnExtendedKeyAsZeroThenItsCode) {
    KeyBuffer buffer;
    buffer.push(keys::Up);
    buffer.push(Key::Char('a'));
    EXPECT_EQ(Drain(buffer), Chars({0, 'H', 'a'}));
}

TEST(KeyBuffer, WhenFullDropsTheOldestKeyCountingAPairAsOne) {
    KeyBuffer buffer;
    // A pair takes two characters but counts as one key. With the 30 letters the buffer holds 31
    // keys, which is full.
    buffer.push(keys::Right);  // the oldest, dropped by the 32nd key
    for (int i = 0; i < 30; ++i) buffer.push(Key::Char(uint8_t('A' + i)));
    EXPECT_EQ(buffer.size(), 31u);
    // Dropping Right must remove both its halves. If its code stayed behind, it would come out
    // first and be taken for an ordinary character.
    buffer.push(keys::F(1));
    EXPECT_EQ(buffer.size(), 31u);
    std::string expected;
    for (int i = 0; i < 30; ++i) expected += char('A' + i);
    expected += Chars({0, ';'});
    EXPECT_EQ(Drain(buffer), expected);
}

TEST(KeyBuffer, WhenFullKeepsAKeyWhoseZeroWasReadAndDropsTheNext) {
    KeyBuffer buffer;
    buffer.push(keys::Down);
    for (int i = 0; i < 30; ++i) buffer.push(Key::Char('x'));
    // Takes the zero of Down only. The half-read key still counts towards the size, so the next
    // push finds the buffer full.
    ASSERT_EQ(buffer.pop(), 0);
    buffer.push(Key::Char('z'));
    EXPECT_EQ(buffer.size(), 31u);
    // The code must follow its zero. Had Down been dropped as the oldest key, the reader would
    // have taken an x for the code, so one x goes instead and 29 remain.
    EXPECT_EQ(buffer.pop(), 'P');
    EXPECT_EQ(Drain(buffer), std::string(29, 'x') + "z");
}

// The key reader over a headless window.
class KeyReader : public testing_support::HeadlessWindowTest {};

TEST_F(KeyReader, ReadKeyTakesEachScriptedKeyAtAWait) {
    backend.addKeys({keys::Left, keys::Enter, keys::Close});
    std::string chars;
    // Three keys give five characters, as Left and Close are pairs. A sixth read needs a new wait,
    // and with the script used up that wait throws.
    for (int i = 0; i < 5; ++i) chars += ReadKey();
    EXPECT_EQ(chars, Chars({0, 'K', 13, 0, 'k'}));
    EXPECT_EQ(backend.keyWaits(), 3u);  // the second half of a pair needs no wait
    EXPECT_THROW(ReadKey(), ScriptExhausted);
}

TEST_F(KeyReader, KeyPressedTakesNothingAway) {
    EXPECT_FALSE(KeyPressed());
    // Keys typed ahead are there without any wait, unlike those from addKeys, so the wait count
    // stays at 0 to the end.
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
    // Records pixel (5, 5) as the backend sees it at each wait: black twice, then White once the
    // line has been drawn.
    backend.onKeyWait([&](std::size_t, const PaletteImage& image) { seen.push_back(image.at(5, 5)); });
    SetColor(White);
    ReadKey();
    const std::size_t afterFirst = backend.presents();
    KeyPressed();
    ReadKey();
    EXPECT_EQ(backend.presents(), afterFirst);  // nothing drawn in between
    // A single pixel is enough to make the picture count as changed, and the next read must show
    // it exactly once.
    Line(5, 5, 5, 5);
    ReadKey();
    EXPECT_EQ(backend.presents(), afterFirst + 1);
    EXPECT_EQ(seen, (std::vector<uint8_t>{0, 0, uint8_t(White)}));
}

TEST_F(KeyReader, ANewWindowStartsWithNoKeysAndShowsItselfAtTheFirstWait) {
    backend.typeAhead({Key::Char('a'), keys::Up});
    ASSERT_TRUE(KeyPressed());
    // Taken after KeyPressed, so a showing made by that call is not counted for the new window.
    const std::size_t shown = backend.presents();
    CloseGraph();
    int16_t driver = 2, mode = 4;
    InitGraph(driver, mode, "again");
    backend.addKeys({Key::Char('b')});
    // Getting b first shows that neither the a nor the unread Up survived the closing. Nothing was
    // drawn after InitGraph, yet the new picture is still shown.
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(backend.presents(), shown + 1) << "the new window's picture is shown at its first wait";
}

TEST(PlatformContexts, EndInAnyOrderAndTheYoungestStillAliveIsCurrentAgain) {
    // Held by pointers so that the oldest and the youngest can end early, while the middle one
    // lives until the test returns.
    auto first = std::make_unique<PlatformContext>(std::make_unique<HeadlessBackend>());
    PlatformContext second(std::make_unique<HeadlessBackend>());
    auto third = std::make_unique<PlatformContext>(std::make_unique<HeadlessBackend>());
    first.reset();
    EXPECT_EQ(&CurrentPlatform(), third.get());
    // With the first context already gone, the current one must fall back to the second and not to
    // an ended context.
    third.reset();
    EXPECT_EQ(&CurrentPlatform(), &second);
}

TEST(KeyReaderContexts, EachContextKeepsItsOwnKeysAndPicture) {
    // The second backend ends with its run; what it last saw of its window stays here.
    struct TellsItsClose : HeadlessBackend {
        // Keeps a reference to a flag in the test, because the backend itself no longer exists
        // when the flag is read.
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
    ASSERT_TRUE(KeyPressed());
    bool secondClosed = false;
    {
        // From here the free functions work on this context, so InitGraph opens its window and not
        // the first one's.
        PlatformContext second(std::make_unique<TellsItsClose>(secondClosed));
        InitGraph(driver, mode, "second");
        SetColor(White);
        Line(0, 0, 9, 0);
        EXPECT_FALSE(KeyPressed()) << "the first context's key stays with it";
        second.backendAs<HeadlessBackend>().addKeys({Key::Char('2')});
        EXPECT_EQ(ReadKey(), '2');
        EXPECT_EQ(GraphImage().at(0, 0), White);
        // Read through the first context directly, because GraphImage() now gives the second one's
        // picture.
        EXPECT_EQ(first.graph.image.at(0, 0), 0) << "the second context's line is not in the first picture";
    }
    EXPECT_EQ(GraphImage().at(0, 0), 0) << "the first context is current again, with its own picture";
    // The key typed before the second context began is still waiting, untouched by the reads made
    // in between.
    EXPECT_EQ(ReadKey(), '1');
    EXPECT_TRUE(GraphIsOpen()) << "ending the second context closed only its own window";
    EXPECT_TRUE(firstBackend.isOpen());
    EXPECT_TRUE(secondClosed);
}

}  // namespace
