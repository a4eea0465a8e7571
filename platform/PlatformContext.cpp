#include "PlatformContext.h"

#include <cassert>
#include <cstdio>

namespace {
PlatformContext* current = nullptr;
}

PlatformContext::PlatformContext(Backend& b) : backend(b), previous_(current) { current = this; }

PlatformContext::~PlatformContext() {
    closeWindow();
    if (current == this) current = previous_;
}

void PlatformContext::makeCurrent() { current = this; }

void PlatformContext::closeWindow() {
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
