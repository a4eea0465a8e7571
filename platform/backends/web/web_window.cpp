#include "web_window.h"

#include <emscripten.h>

#include <cassert>
#include <string>

#include "palette.h"
#include "web_keymap.h"

// The glue to the page's script, which the page hands to the module as Module.page. The names
// are prefixed so that they cannot meet the runtime's own globals.
EM_JS(int, drelmiks_page_open, (const char* caption), {
    return Module.page.open(UTF8ToString(caption)) ? 1 : 0;
});
EM_JS(void, drelmiks_page_close, (), { Module.page.close(); });
EM_JS(void, drelmiks_page_present, (const uint8_t* rgba, int width, int height), {
    Module.page.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});
// Takes the oldest key event the page holds: its KeyboardEvent.key into `name`, the code point
// it types (0 for a named key) and the modifiers as bits (1 Shift, 2 Ctrl, 4 Alt). 0 when none.
EM_JS(int, drelmiks_page_take_key, (char* name, int size, int* typed, int* modifiers), {
    const event = Module.page.takeKey();
    if (!event) return 0;
    stringToUTF8(event.key, name, size);
    const characters = Array.from(event.key);
    HEAP32[typed >> 2] = characters.length == 1 ? characters[0].codePointAt(0) : 0;
    HEAP32[modifiers >> 2] = (event.shift ? 1 : 0) | (event.ctrl ? 2 : 0) | (event.alt ? 4 : 0);
    return 1;
});
EM_ASYNC_JS(void, drelmiks_page_wait_for_key, (), { await Module.page.keyArrived(); });
EM_ASYNC_JS(void, drelmiks_page_error_box, (const char* text), {
    await Module.page.showErrorBox(UTF8ToString(text));
});

bool WebBackend::open(std::string_view caption, std::string& why) {
    if (open_) return true;
    if (!drelmiks_page_open(std::string(caption).c_str())) {
        why = "the page has no canvas for the picture";
        return false;
    }
    open_ = true;
    rgba_.assign(std::size_t(PaletteImage::kWidth) * PaletteImage::kHeight * 4, 0);
    return true;
}

void WebBackend::close() {
    if (!open_) return;
    open_ = false;
    drelmiks_page_close();
}

void WebBackend::present(const PaletteImage& image) {
    if (!open_) return;
    const uint8_t* source = image.data();
    uint8_t* target = rgba_.data();
    for (int i = 0; i < PaletteImage::kWidth * PaletteImage::kHeight; ++i, target += 4) {
        const Rgb& colour = kPalette[source[i] & 0x0F];
        target[0] = colour.r;
        target[1] = colour.g;
        target[2] = colour.b;
        target[3] = 255;
    }
    drelmiks_page_present(rgba_.data(), PaletteImage::kWidth, PaletteImage::kHeight);
}

void WebBackend::poll(KeyBuffer& keys) {
    char name[64];
    int typed = 0, modifiers = 0;
    while (drelmiks_page_take_key(name, sizeof name, &typed, &modifiers)) {
        const KeyModifiers held{bool(modifiers & 1), bool(modifiers & 2), bool(modifiers & 4)};
        if (const auto key = KeyFromBrowserKey(name, char32_t(typed), held)) keys.push(*key);
    }
}

std::optional<PicturePoint> WebBackend::waitForKey(KeyBuffer& keys) {
    assert(open_ && "waiting for a key without a window");
    poll(keys);
    while (keys.empty()) {
        drelmiks_page_wait_for_key();
        poll(keys);
    }
    return std::nullopt;
}

void WebBackend::showErrorBox(const std::string& text) { drelmiks_page_error_box(text.c_str()); }
