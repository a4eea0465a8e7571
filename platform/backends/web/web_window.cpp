#include "web_window.h"

#include <emscripten.h>

#include <array>
#include <cassert>
#include <string>
#include <vector>

#include "palette.h"
#include "web_keymap.h"

// The glue to the page's script, which the page hands to the module as Module.page. The names
// are prefixed so that they cannot meet the runtime's own globals, and the page's names are
// quoted: the runtime is minified (closure), which keeps only quoted names as they are.
EM_JS(int, drelmiks_page_open, (const char* caption), {
    return Module["page"]["open"](UTF8ToString(caption)) ? 1 : 0;
});
EM_JS(void, drelmiks_page_close, (), { Module["page"]["close"](); });
EM_JS(void, drelmiks_page_present, (const uint8_t* rgba, int width, int height), {
    Module["page"]["present"](new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
});
// Takes the oldest event the page holds. A key: its KeyboardEvent.key into `name`, the code
// point it types (0 for a named key) and the modifiers as bits (1 Shift, 2 Ctrl, 4 Alt); 1. A
// press: its picture pixel into `typed` (x) and `modifiers` (y); 2. None: 0.
EM_JS(int, drelmiks_page_take_input, (char* name, int size, int* typed, int* modifiers), {
    const event = Module["page"]["takeKey"]();
    if (!event) return 0;
    if (event["press"]) {
        HEAP32[typed >> 2] = event["x"] | 0;
        HEAP32[modifiers >> 2] = event["y"] | 0;
        return 2;
    }
    stringToUTF8(event["key"], name, size);
    const characters = Array.from(event["key"]);
    HEAP32[typed >> 2] = characters.length == 1 ? characters[0].codePointAt(0) : 0;
    HEAP32[modifiers >> 2] = (event["shift"] ? 1 : 0) | (event["ctrl"] ? 2 : 0) | (event["alt"] ? 4 : 0);
    return 1;
});
// A page that does not take part in describing or linking simply lacks these.
EM_JS(void, drelmiks_page_describe, (const char* words, const char* address), {
    const page = Module["page"];
    if (page["describe"]) page["describe"](UTF8ToString(words), UTF8ToString(address));
});
// Writes the page's link address into `buffer` (cut short where it does not fit) and returns its
// length in UTF-16 units, of which each takes at most three bytes.
EM_JS(int, drelmiks_page_address, (char* buffer, int size), {
    const page = Module["page"];
    const address = String((page["address"] && page["address"]()) || "");
    stringToUTF8(address, buffer, size);
    return address.length;
});
EM_JS(void, drelmiks_page_address_problems, (const char* text), {
    const page = Module["page"];
    if (page["addressProblems"]) page["addressProblems"](UTF8ToString(text));
});
EM_ASYNC_JS(void, drelmiks_page_wait_for_key, (), { await Module["page"]["keyArrived"](); });
EM_ASYNC_JS(void, drelmiks_page_error_box, (const char* text), {
    await Module["page"]["showErrorBox"](UTF8ToString(text));
});

bool WebBackend::open(std::string_view caption, std::string& why) {
    if (open_) return true;
    if (!drelmiks_page_open(std::string(caption).c_str())) {
        why = "the page has no canvas for the picture";
        return false;
    }
    open_ = true;
    // Not cleared: every present writes every pixel. (Clearing it took a noticeable part of the
    // page's start, the module's code being fresh then.)
    if (!rgba_) rgba_.reset(new uint32_t[std::size_t(PaletteImage::kWidth) * PaletteImage::kHeight]);
    return true;
}

void WebBackend::close() {
    if (!open_) return;
    open_ = false;
    drelmiks_page_close();
}

void WebBackend::present(const PaletteImage& image) {
    if (!open_) return;
    // One word a pixel: WebAssembly's memory is little-endian, so its bytes are R, G, B, A.
    static constexpr std::array<uint32_t, 16> kWords = [] {
        std::array<uint32_t, 16> words{};
        for (std::size_t i = 0; i < words.size(); ++i)
            words[i] = uint32_t(kPalette[i].r) | uint32_t(kPalette[i].g) << 8 | uint32_t(kPalette[i].b) << 16 | 0xFF000000u;
        return words;
    }();
    const uint8_t* source = image.data();
    uint32_t* target = rgba_.get();
    for (int i = 0; i < PaletteImage::kWidth * PaletteImage::kHeight; ++i) target[i] = kWords[source[i] & 0x0F];
    drelmiks_page_present(reinterpret_cast<const uint8_t*>(rgba_.get()), PaletteImage::kWidth, PaletteImage::kHeight);
    if (!describer_) return;
    const ScreenDescription said = describer_();
    if (!said.words.empty()) drelmiks_page_describe(said.words.c_str(), said.address.c_str());
}

std::string WebBackend::linkAddress() {
    std::vector<char> buffer(256);
    for (;;) {
        const int length = drelmiks_page_address(buffer.data(), int(buffer.size()));
        if (std::size_t(length) * 3 < buffer.size()) return std::string(buffer.data());
        buffer.resize(std::size_t(length) * 3 + 1);
    }
}

void WebBackend::reportLinkProblems(const std::string& text) { drelmiks_page_address_problems(text.c_str()); }

namespace {

enum class Input { None, Key, Press };

// Takes the page's next event: a key goes into `keys`, a press into `press`.
Input TakeInput(KeyBuffer& keys, PicturePoint& press) {
    char name[64];
    int typed = 0, modifiers = 0;
    switch (drelmiks_page_take_input(name, sizeof name, &typed, &modifiers)) {
        case 1: {
            const KeyModifiers held{bool(modifiers & 1), bool(modifiers & 2), bool(modifiers & 4)};
            if (const auto key = KeyFromBrowserKey(name, char32_t(typed), held)) keys.push(*key);
            return Input::Key;
        }
        case 2: press = {typed, modifiers}; return Input::Press;
        default: return Input::None;
    }
}

}  // namespace

void WebBackend::poll(KeyBuffer& keys) {
    // Presses queued while the program was busy are dropped, as the key reader drops type-ahead.
    PicturePoint press;
    while (TakeInput(keys, press) != Input::None) {}
}

std::optional<PicturePoint> WebBackend::waitForKey(KeyBuffer& keys) {
    assert(open_ && "waiting for a key without a window");
    poll(keys);
    while (keys.empty()) {
        drelmiks_page_wait_for_key();
        // What arrived during the wait counts: keys, or a press before any key.
        PicturePoint press;
        for (Input input; (input = TakeInput(keys, press)) != Input::None;)
            if (input == Input::Press && keys.empty()) return press;
    }
    return std::nullopt;
}

void WebBackend::showErrorBox(const std::string& text) { drelmiks_page_error_box(text.c_str()); }
