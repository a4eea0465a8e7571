#pragma once
// The Windows-1252 character set, whose bytes are the system's characters. Every byte is its own
// Unicode code point except 0x80 to 0x9F, given by the one table below.
#include <array>
#include <cstdint>
#include <optional>

namespace cp1252 {

// The characters of bytes 0x80 to 0x9F; 0 for the five bytes that have none.
inline constexpr std::array<char16_t, 32> kHighCharacters = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code point of a byte; 0 for a byte that has no character.
constexpr char32_t ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighCharacters[byte - 0x80];
    return byte;
}

// The byte of a code point, or nothing when Windows-1252 has no such character.
constexpr std::optional<uint8_t> FromUnicode(char32_t point) {
    if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) return uint8_t(point);
    for (std::size_t i = 0; i < kHighCharacters.size(); ++i)
        if (kHighCharacters[i] != 0 && kHighCharacters[i] == point) return uint8_t(0x80 + i);
    return std::nullopt;
}

}  // namespace cp1252
