#include "PlatformContext.h"

#include <cstdio>
#include <vector>

using platform_detail::current;

namespace {
// The contexts alive, oldest first; contexts may end in any order.
std::vector<PlatformContext*> live;
}  // namespace

PlatformContext::PlatformContext(Backend& b) : backend(b) {
    live.push_back(this);
    current = this;
}

PlatformContext::~PlatformContext() {
    closeWindow();
    std::erase(live, this);
    if (current == this) current = live.empty() ? nullptr : live.back();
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
