#pragma once
// How the browser page's keydown events become keys, the same keys the desktop window gives.
// The page passes each event's KeyboardEvent.key: a name ("ArrowUp", "F1", "Enter") for a key
// that types no character, else the character typed, handed over as its code point.
#include <optional>
#include <string_view>

#include "keys.h"
#include "named_keys.h"

// The key of one keydown event, or nothing when it means nothing here (Shift alone, a dead
// key, a character outside Windows-1252). `typed` is the code point of `name` when `name` is one
// character, else 0.
std::optional<Key> KeyFromBrowserKey(std::string_view name, char32_t typed, KeyModifiers held);
