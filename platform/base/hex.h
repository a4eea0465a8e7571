#pragma once
// A 32-bit value as eight upper-case hexadecimal digits, as the error text and the generated
// glyph table print addresses and rows.
#include <cstdint>
#include <cstdio>
#include <string>

inline std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}
