#include "named_keys.h"

#include <array>

namespace {

// The code characters of the keys without a character, as plain, Shift, Ctrl and Alt give them,
// in the order of NamedKey from Up on.
struct ExtendedCodes {
    uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<ExtendedCodes, 22> kExtended = {{
    {'H', 'H', 0x8D, 0x98},  // Up
    {'K', 'K', 's', 0x9B},   // Left
    {'M', 'M', 't', 0x9D},   // Right
    {'P', 'P', 0x91, 0xA0},  // Down
    {'G', 'G', 'w', 0x97},   // Home
    {'O', 'O', 'u', 0x9F},   // End
    {'I', 'I', 0x84, 0x99},  // PageUp
    {'Q', 'Q', 'v', 0xA1},   // PageDown
    {'R', 'R', 0x92, 0xA2},  // Insert
    {'S', 'S', 0x93, 0xA3},  // Delete
    {';', 'T', '^', 'h'},    {'<', 'U', '_', 'i'},    {'=', 'V', '`', 'j'},   {'>', 'W', 'a', 'k'},
    {'?', 'X', 'b', 'l'},    {'@', 'Y', 'c', 'm'},    {'A', 'Z', 'd', 'n'},   {'B', '[', 'e', 'o'},
    {'C', '\\', 'f', 'p'},   {'D', ']', 'g', 'q'},    // F1 to F10
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
}};
static_assert(std::size_t(NamedKey::F12) - std::size_t(NamedKey::Up) + 1 == kExtended.size(),
              "one row of codes for each extended key");

}  // namespace

Key KeyOfNamedKey(NamedKey key, KeyModifiers held) {
    switch (key) {
        case NamedKey::Enter: return keys::Enter;
        case NamedKey::Escape: return keys::Escape;
        case NamedKey::Backspace: return keys::Backspace;
        case NamedKey::Tab: return held.shift ? Key::Ext(0x0F) : keys::Tab;
        default: break;
    }
    const ExtendedCodes& codes = kExtended[std::size_t(key) - std::size_t(NamedKey::Up)];
    return Key::Ext(held.alt ? codes.alt : held.ctrl ? codes.ctrl : held.shift ? codes.shift : codes.plain);
}

std::optional<Key> CtrlLetterKey(char32_t letter) {
    if (letter >= 'a' && letter <= 'z') return Key::Char(uint8_t(letter - 'a' + 1));
    if (letter >= 'A' && letter <= 'Z') return Key::Char(uint8_t(letter - 'A' + 1));
    return std::nullopt;
}
