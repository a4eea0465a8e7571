#include "ProgramState.h"

#include <cassert>
#include <vector>

namespace {
// The states alive, oldest first; runs may end in any order.
std::vector<ProgramState*> live;
ProgramState* current = nullptr;
}  // namespace

ProgramState::ProgramState() {
    live.push_back(this);
    current = this;
}

ProgramState::~ProgramState() {
    std::erase(live, this);
    if (current == this) current = live.empty() ? nullptr : live.back();
}

ProgramState& Program() {
    assert(current != nullptr && "no program context: make one before running a module");
    return *current;
}
