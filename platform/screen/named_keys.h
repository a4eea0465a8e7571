#pragma once
// The keys that type no printable character, under names of our own, and the key reader's
// codes for them. The desktop window and the browser page each translate their own key names
// into these, so both give exactly the same codes from one table.
#include <cstdint>
#include <optional>

#include "keys.h"

enum class NamedKey : uint8_t {
    Enter, Escape, Tab, Backspace,
    Up, Left, Right, Down, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The key reader's key for a named key pressed with `held`.
Key KeyOfNamedKey(NamedKey key, KeyModifiers held);

// Ctrl with a letter types no text; it gives the letter's control character, whatever its case.
// Nothing for a character that is no letter A to Z.
std::optional<Key> CtrlLetterKey(char32_t letter);
