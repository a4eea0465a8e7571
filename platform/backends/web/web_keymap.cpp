#include "web_keymap.h"

#include <array>
#include <utility>

#include "cp1252.h"

namespace {

// The browser's names of the keys that type no printable character. The keypad's keys with
// Num Lock off arrive here under the names of the editing keys they stand for.
constexpr std::array<std::pair<std::string_view, NamedKey>, 26> kBrowserNames = {{
    {"Enter", NamedKey::Enter},         {"Escape", NamedKey::Escape},
    {"Tab", NamedKey::Tab},             {"Backspace", NamedKey::Backspace},
    {"ArrowUp", NamedKey::Up},          {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right},    {"ArrowDown", NamedKey::Down},
    {"Home", NamedKey::Home},           {"End", NamedKey::End},
    {"PageUp", NamedKey::PageUp},       {"PageDown", NamedKey::PageDown},
    {"Insert", NamedKey::Insert},       {"Delete", NamedKey::Delete},
    {"F1", NamedKey::F1},   {"F2", NamedKey::F2},   {"F3", NamedKey::F3},   {"F4", NamedKey::F4},
    {"F5", NamedKey::F5},   {"F6", NamedKey::F6},   {"F7", NamedKey::F7},   {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},   {"F10", NamedKey::F10}, {"F11", NamedKey::F11}, {"F12", NamedKey::F12},
}};

}  // namespace

std::optional<Key> KeyFromBrowserKey(std::string_view name, char32_t typed, KeyModifiers held) {
    if (typed == 0) {
        for (const auto& [browserName, key] : kBrowserNames)
            if (browserName == name) return KeyOfNamedKey(key, held);
        return std::nullopt;
    }
    // Ctrl and Alt together are AltGr on many keyboards: the character is typed as it is.
    if (held.ctrl && !held.alt) return CtrlLetterKey(typed);
    if (typed < 0x20 || typed == 0x7F) return std::nullopt;
    if (const auto byte = cp1252::FromUnicode(typed)) return Key::Char(*byte);
    return std::nullopt;
}
