/*
 * Serves keys in a fixed order: those in the run's buffer, then those queued in `handed`, then
 * what the guide supplies; only when all three are empty does ReadKey block in the backend.
 */
#include "WinCrt.h"

#include "PlatformContext.h"

namespace {

void PresentIfChanged(PlatformContext& platform) {
    const uint64_t generation = platform.graph.generation;
    // An empty shownGeneration equals no number, so the first call after a reset presents even at
    // generation 0.
    if (platform.keys.shownGeneration == generation) return;
    platform.backend().present(platform.graph.image);
    platform.keys.shownGeneration = generation;
}

void HandOver(KeyReaderState& reader, const std::vector<Key>& keys) {
    reader.handed.insert(reader.handed.end(), keys.begin(), keys.end());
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
    KeyReaderState& reader = platform.keys;
    PresentIfChanged(platform);
    platform.backend().poll(reader.buffer);
    while (reader.buffer.empty()) {
        // The guide is asked only once `handed` is empty, so earlier keys are used up first.
        if (reader.handed.empty() && reader.guide) HandOver(reader, reader.guide->keysToFollow());
        if (!reader.handed.empty()) {
            reader.buffer.push(reader.handed.front());
            reader.handed.pop_front();
            break;
        }
        const auto press = platform.backend().waitForKey(reader.buffer);
        // A press that yields no keys leaves both queues empty, and the loop waits again.
        if (press && reader.guide) HandOver(reader, reader.guide->keysForPress(*press));
    }
    return reader.buffer.pop();
}
