#include "ProgramState.h"

#include <cassert>

namespace {
ProgramState* current = nullptr;
}

ProgramState& Program() {
    assert(current != nullptr && "no program context: make one before running a module");
    return *current;
}

ProgramState* SetCurrentProgram(ProgramState* state) {
    ProgramState* previous = current;
    current = state;
    return previous;
}
