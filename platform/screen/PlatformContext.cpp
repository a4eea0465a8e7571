#include "PlatformContext.h"

#include <cstdio>
#include <utility>

using platform_detail::current;

// The runs alive form a list, oldest first, linked through the runs themselves: making one
// never allocates, and runs may end in any order.
PlatformContext::PlatformContext(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    assert(backend_ != nullptr && "a run needs a backend");
    older_ = current;
    if (older_) older_->younger_ = this;
    current = this;
}

PlatformContext::~PlatformContext() {
    closeWindow();
    if (older_) older_->younger_ = younger_;
    if (younger_) younger_->older_ = older_;
    if (current == this) current = older_;
}

void PlatformContext::closeWindow() {
    if (!graph.open) return;
    graph.open = false;
    backend_->close();
}

int PlatformContext::reportRuntimeError(const RuntimeError& error) {
    closeWindow();
    WriteRuntimeError(error);
    backend_->showErrorBox(RuntimeErrorText(error));
    return error.code;
}
