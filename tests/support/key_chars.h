#pragma once

#include <initializer_list>
#include <string>

#include "keybuffer.h"

namespace testing_support {

// Everything the buffer hands out, character by character.
inline std::string Drain(KeyBuffer& buffer) {
    std::string chars;
    while (!buffer.empty()) chars += buffer.pop();
    return chars;
}

// The characters of these codes, as the buffer hands them out.
inline std::string Chars(std::initializer_list<int> codes) {
    std::string chars;
    for (int c : codes) chars += char(c);
    return chars;
}

}  // namespace testing_support
