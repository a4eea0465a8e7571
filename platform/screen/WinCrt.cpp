#include "WinCrt.h"

#include "PlatformContext.h"

namespace {

void PresentIfChanged(PlatformContext& platform) {
    const uint64_t generation = platform.graph.generation;
    if (platform.keys.shownGeneration == generation) return;
    platform.backend().present(platform.graph.image);
    platform.keys.shownGeneration = generation;
}

}  // namespace

bool KeyPressed() {
    PlatformContext& platform = CurrentPlatform();
    PresentIfChanged(platform);
    platform.backend().poll(platform.keys.buffer);
    return !platform.keys.buffer.empty();
}

char ReadKey() {
    PlatformContext& platform = CurrentPlatform();
    KeyBuffer& buffer = platform.keys.buffer;
    PresentIfChanged(platform);
    platform.backend().poll(buffer);
    while (buffer.empty()) platform.backend().waitForKey(buffer);
    return buffer.pop();
}
