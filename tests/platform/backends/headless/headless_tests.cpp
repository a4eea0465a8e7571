// The headless backend: what it shows its observer, and the keys of its script.
#include <gtest/gtest.h>

#include <vector>

#include "headless.h"
#include "keybuffer.h"

namespace {

TEST(HeadlessBackend, ShowsThePictureToTheObserverBeforeEachScriptedKey) {
    HeadlessBackend backend({Key::Char('a'), Key::Char('b')});
    KeyBuffer buffer;
    std::vector<std::size_t> waits;
    backend.onKeyWait([&](std::size_t index, const PaletteImage&) {
        waits.push_back(index);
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

}  // namespace
