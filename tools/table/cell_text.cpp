/*
 * Converts record bytes in Windows-1252 to UTF-8 text and back, in two ways. The printable pair
 * refuses the whole text at the first character it cannot show, while the escaped pair writes such
 * bytes as escapes and can carry any byte. Both directions share IsPrintable, NextCodePoint and
 * AppendUtf8, so what one side writes the other reads back.
 */
#include "cell_text.h"

#include <cstdint>

#include "cp1252.h"

namespace table {
namespace {

bool IsPrintable(uint8_t byte) { return byte >= 0x20 && byte != 0x7F && cp1252::ToUnicode(byte) != 0; }

// The code point at `i` of UTF-8 `text`, moving `i` past it; nothing for a malformed sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
    const uint8_t lead = uint8_t(text[i]);
    // The lead byte's high bits give the length: 0xE2 starts three bytes. A continuation byte in
    // this place gives 0 and is refused.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + std::size_t(length) > text.size()) return std::nullopt;
    // The mask keeps the lead's payload bits, 0x0F for three bytes. E2 82 AC then builds 0x2, 0x82
    // and 0x20AC, the euro sign.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const uint8_t next = uint8_t(text[i + std::size_t(k)]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (next & 0x3F);
    }
    // Refuses values written longer than need be, such as C0 AF for the slash (0x2F, below 0x80),
    // as well as surrogates and values past the Unicode range. On any refusal `i` stays where it
    // was.
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    i += std::size_t(length);
    return c;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> PrintableText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        if (!IsPrintable(uint8_t(b))) return std::nullopt;
        AppendUtf8(out, cp1252::ToUnicode(uint8_t(b)));
    }
    return out;
}

std::optional<std::string> PrintableBytes(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Bytes from 0x80 up fail this test whether char is signed or not, so they go on to the
        // decoder. Control characters do too, and IsPrintable refuses them.
        if (text[i] >= 0x20 && text[i] < 0x7F) {  // printable ASCII, as most texts are
            out += text[i++];
            continue;
        }
        const std::optional<char32_t> c = NextCodePoint(text, i);
        if (!c) return std::nullopt;
        const std::optional<uint8_t> byte = cp1252::FromUnicode(*c);
        if (!byte || !IsPrintable(*byte)) return std::nullopt;
        out += char(*byte);
    }
    return out;
}

std::string EscapedText(std::string_view bytes, char close) {
    std::string out;
    AppendEscaped(out, bytes, close);
    return out;
}

void AppendEscaped(std::string& out, std::string_view bytes, char close) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (char b : bytes) {
        const uint8_t byte = uint8_t(b);
        // Tested first because both may be printable and would otherwise pass through bare, where
        // the reader would take them for an escape or the end. With a double quote as `close`, a"b
        // becomes a\"b.
        if (b == '\\' || b == close) {
            out += '\\';
            out += b;
        } else if (!IsPrintable(byte)) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            AppendUtf8(out, cp1252::ToUnicode(byte));
        }
    }
}

std::optional<std::string> UnescapedBytes(std::string_view text, char close, std::size_t& end, std::string& why) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // A run of plain ASCII, the most of any text, is its own bytes.
        const std::size_t run = i;
        while (i < text.size() && (unsigned char)text[i] < 0x80 && text[i] != '\\' && text[i] != close) ++i;
        out.append(text, run, i - run);
        if (i == text.size()) break;
        if (text[i] == close) {
            end = i;
            // `end` is set only here; on failure the caller's value is untouched.
            return out;
        }
        if (text[i] == '\\') {
            if (i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == close)) {
                out += text[i + 1];
                i += 2;
                continue;
            }
            // Both digits must lie inside the text, so a \x4 that ends it gives -1 and the error
            // below. For \xE9 the digits 14 and 9 make 14 * 16 + 9 = 233.
            const int high = i + 3 < text.size() && text[i + 1] == 'x' ? HexValue(text[i + 2]) : -1;
            const int low = high < 0 ? -1 : HexValue(text[i + 3]);
            if (low < 0) {
                why = "a backslash must begin \\\\, \\" + std::string(1, close) + " or \\x and two hex digits";
                return std::nullopt;
            }
            out += char(high * 16 + low);
            i += 4;
            continue;
        }
        const std::optional<char32_t> c = NextCodePoint(text, i);
        const std::optional<uint8_t> byte = c ? cp1252::FromUnicode(*c) : std::nullopt;
        if (!byte) {
            why = "a character that Windows-1252 has not; write its byte as \\xHH";
            return std::nullopt;
        }
        out += char(*byte);
    }
    // Reached when the text runs out, which includes an empty text.
    why = std::string("the text has no closing ") + close;
    return std::nullopt;
}

// Each further byte carries six bits below a 0x80 marker: 0xE9 becomes C3 A9. The value is not
// checked, so callers must pass a valid code point.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes only to move `i` along; an empty text counts as well-formed.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (!NextCodePoint(text, i)) return false;
    return true;
}

}  // namespace table
