#include "win32_keymap.h"

#include <windows.h>

#include "cp1252.h"

namespace {

// Our name of a key that types no printable character. With Num Lock off the keypad's keys
// already arrive as the arrow and editing keys.
std::optional<NamedKey> NamedKeyOf(unsigned vk) {
    switch (vk) {
        case VK_RETURN: return NamedKey::Enter;
        case VK_ESCAPE: return NamedKey::Escape;
        case VK_TAB: return NamedKey::Tab;
        case VK_BACK: return NamedKey::Backspace;
        case VK_UP: return NamedKey::Up;
        case VK_LEFT: return NamedKey::Left;
        case VK_RIGHT: return NamedKey::Right;
        case VK_DOWN: return NamedKey::Down;
        case VK_HOME: return NamedKey::Home;
        case VK_END: return NamedKey::End;
        case VK_PRIOR: return NamedKey::PageUp;
        case VK_NEXT: return NamedKey::PageDown;
        case VK_INSERT: return NamedKey::Insert;
        case VK_DELETE: return NamedKey::Delete;
        default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F12)  // Windows numbers F1 to F12 in a row
        return NamedKey(unsigned(NamedKey::F1) + (vk - VK_F1));
    return std::nullopt;
}

}  // namespace

std::optional<Key> KeyFromVirtualKey(unsigned vk, KeyModifiers held) {
    if (const auto named = NamedKeyOf(vk)) return KeyOfNamedKey(*named, held);
    // Ctrl+letter types a control character, which WM_CHAR drops; the key gives it here. Ctrl
    // with Alt is AltGr, whose character comes as WM_CHAR.
    if (held.ctrl && !held.alt) return CtrlLetterKey(char32_t(vk));  // letters' keys are 'A' to 'Z'
    return std::nullopt;
}

std::optional<Key> KeyFromCharacter(char16_t unit) {
    if (unit < 0x20 || unit == 0x7F) return std::nullopt;  // control keys come as key-downs
    if (unit >= 0xD800 && unit <= 0xDFFF) return std::nullopt;  // no Windows-1252 character
    if (const auto byte = cp1252::FromUnicode(unit)) return Key::Char(*byte);
    return std::nullopt;
}
