#pragma once
// Integers as the plate prints them.
#include <charconv>
#include <cstdint>
#include <string>

// An integer in decimal, right-aligned in `width` characters (never cut); width 0 gives the
// digits alone.
inline std::string IntText(int64_t value, int width) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::size_t length = std::size_t(end - digits);
    std::string text(width > 0 && std::size_t(width) > length ? std::size_t(width) - length : 0, ' ');
    return text.append(digits, length);
}
