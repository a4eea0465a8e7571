#pragma once
// How Windows keyboard messages become keys, the same keys the desktop's key reader gives.
// Windows reports a key press as WM_KEYDOWN (or WM_SYSKEYDOWN with Alt) and, for keys that type
// something, as WM_CHAR. Printable characters are taken from WM_CHAR only; the key-down gives
// only the keys that type nothing printable (Enter, Escape, Tab, Backspace, Ctrl+letter, arrows,
// editing and function keys). So every key press yields one character or one 0-and-code pair.
#include <optional>

#include "keys.h"
#include "named_keys.h"

// The key of a key-down of virtual key `vk`, or nothing when the key types a printable
// character (WM_CHAR carries it) or means nothing here. Alt+F4 is the close request.
std::optional<Key> KeyFromVirtualKey(unsigned vk, KeyModifiers held);
// The Windows-1252 character of one UTF-16 unit of WM_CHAR; nothing for control characters
// (their keys come as key-downs), surrogates and characters outside Windows-1252.
std::optional<Key> KeyFromCharacter(char16_t unit);
