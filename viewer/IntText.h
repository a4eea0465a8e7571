#pragma once
// Integers as the plate prints them.
#include <cstdint>
#include <cstdio>
#include <string>

// An integer in decimal, right-aligned in `width` characters (never cut); width 0 gives the
// digits alone.
inline std::string IntText(int64_t value, int width) {
    char text[24];
    std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(value));
    return text;
}
