/*
 * Tracks the live contexts and which one is current, the one CurrentPlatform hands out, and closes
 * a context's window at its end or before a run-time error is reported.
 */
#include "PlatformContext.h"

#include <cassert>
#include <cstdio>
#include <vector>

namespace {
// The contexts alive, oldest first; contexts may end in any order.
std::vector<PlatformContext*> live;
PlatformContext* current = nullptr;
}  // namespace

PlatformContext::PlatformContext(Backend& b) : backend(b) {
    live.push_back(this);
    current = this;
}

PlatformContext::~PlatformContext() {
    closeWindow();
    std::erase(live, this);
    // With A, B and C made in that order and A current, ending A makes C current; ending B leaves
    // A current.
    if (current == this) current = live.empty() ? nullptr : live.back();
}

void PlatformContext::makeCurrent() { current = this; }

void PlatformContext::closeWindow() {
    // Makes repeated calls harmless: after reportRuntimeError has closed the window, the
    // destructor's call returns here.
    if (!graph.open) return;
    graph.open = false;
    backend.close();
}

int PlatformContext::reportRuntimeError(const RuntimeError& error) {
    closeWindow();
    const std::string text = RuntimeErrorText(error);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
    backend.showErrorBox(text);
    return error.code;
}

PlatformContext& CurrentPlatform() {
    assert(current != nullptr && "no platform context: make one before drawing or reading keys");
    return *current;
}

bool HasCurrentPlatform() { return current != nullptr; }
