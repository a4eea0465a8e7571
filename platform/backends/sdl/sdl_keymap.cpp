/*
 * Turns SDL events into keys and appends them to a KeyBuffer in the order the events are handed
 * in. CollectKeys sorts events by type: a key press goes through KeyFromKeyDown, text input
 * through KeysFromText, and a close request becomes a key of its own. Nothing is kept between
 * calls, so Num Lock and the held modifiers are read from each key event itself.
 */
#include "sdl_keymap.h"

#include <SDL.h>

#include "cp1252.h"
#include "named_keys.h"

namespace {

// Our name of a key that types no printable character.
std::optional<NamedKey> NamedKeyOf(SDL_Keycode symbol) {
    switch (symbol) {
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return NamedKey::Enter;
        case SDLK_ESCAPE: return NamedKey::Escape;
        case SDLK_TAB: return NamedKey::Tab;
        case SDLK_BACKSPACE: return NamedKey::Backspace;
        case SDLK_UP: return NamedKey::Up;
        case SDLK_LEFT: return NamedKey::Left;
        case SDLK_RIGHT: return NamedKey::Right;
        case SDLK_DOWN: return NamedKey::Down;
        case SDLK_HOME: return NamedKey::Home;
        case SDLK_END: return NamedKey::End;
        case SDLK_PAGEUP: return NamedKey::PageUp;
        case SDLK_PAGEDOWN: return NamedKey::PageDown;
        case SDLK_INSERT: return NamedKey::Insert;
        case SDLK_DELETE: return NamedKey::Delete;
        default: break;
    }
    // Relies on NamedKey listing F1 to F12 in a row too: SDLK_F3 is 2 past SDLK_F1, so it gives
    // NamedKey::F1 + 2.
    if (symbol >= SDLK_F1 && symbol <= SDLK_F12)  // SDL numbers F1 to F12 in a row
        return NamedKey(uint8_t(NamedKey::F1) + (symbol - SDLK_F1));
    return std::nullopt;
}

// With Num Lock off the keypad digits are the editing and arrow keys; with it on they type.
SDL_Keycode KeypadAsEditingKey(SDL_Keycode symbol) {
    // Keypad 5 has no editing key, so it passes through unchanged and yields no key.
    switch (symbol) {
        case SDLK_KP_8: return SDLK_UP;
        case SDLK_KP_4: return SDLK_LEFT;
        case SDLK_KP_6: return SDLK_RIGHT;
        case SDLK_KP_2: return SDLK_DOWN;
        case SDLK_KP_7: return SDLK_HOME;
        case SDLK_KP_1: return SDLK_END;
        case SDLK_KP_9: return SDLK_PAGEUP;
        case SDLK_KP_3: return SDLK_PAGEDOWN;
        case SDLK_KP_0: return SDLK_INSERT;
        case SDLK_KP_PERIOD: return SDLK_DELETE;
        default: return symbol;
    }
}

}  // namespace

std::optional<Key> KeyFromKeyDown(int32_t symbol, uint16_t modifiers) {
    // Each KMOD mask joins the left and right key, so either one counts as held.
    const KeyModifiers held{bool(modifiers & KMOD_SHIFT), bool(modifiers & KMOD_CTRL), bool(modifiers & KMOD_ALT)};
    // Must come before the lookup of named keys, which doesn't know the keypad's digits: with Num
    // Lock on, keypad 8 finds no name there and is left to its text event.
    if (!(modifiers & KMOD_NUM)) symbol = KeypadAsEditingKey(symbol);
    if (const auto named = NamedKeyOf(symbol)) return KeyOfNamedKey(*named, held);
    // Ctrl+letter types no text; SDL's symbols of letters are their lower-case characters.
    if (held.ctrl && symbol >= SDLK_a && symbol <= SDLK_z) return CtrlLetterKey(char32_t(symbol));
    return std::nullopt;
}

void KeysFromText(std::string_view utf8, KeyBuffer& keys) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = uint8_t(utf8[i]);
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0) {  // a stray continuation byte
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: 5, 4 or 3 for lengths 2, 3 and 4. The bytes E2 82 AC
        // start as 2, then become 0x82 and finally 0x20AC, the euro sign.
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // The size check keeps a sequence cut off at the end from reading past the text.
        for (int k = 1; k < length && i + k < utf8.size(); ++k)
            point = (point << 6) | (uint8_t(utf8[i + k]) & 0x3F);
        i += length;
        if (point < 0x20 || point == 0x7F) continue;  // control keys come as key events
        if (const auto byte = cp1252::FromUnicode(point)) keys.push(Key::Char(*byte));
    }
}

void CollectKeys(const SDL_Event& event, KeyBuffer& keys) {
    switch (event.type) {
        case SDL_KEYDOWN:
            if (const auto key = KeyFromKeyDown(event.key.keysym.sym, event.key.keysym.mod)) keys.push(*key);
            break;
        case SDL_TEXTINPUT: KeysFromText(event.text.text, keys); break;
        case SDL_WINDOWEVENT:
            // The parameter `keys` doesn't hide the scope of the same name here, since lookup
            // before :: ignores variables.
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) keys.push(keys::Close);
            break;
        default: break;
    }
}
