#pragma once
// The record's bytes as UTF-8 text in the tables, and back. The records are Windows-1252
// text; a byte that is no printable character there (the controls NUL to US and DEL, and the
// five bytes Windows-1252 leaves unassigned) is written as an escape in raw texts, so that every
// byte comes back.
#include <optional>
#include <string>
#include <string_view>

namespace table {

// The UTF-8 text of `bytes` when each is a printable Windows-1252 character; nothing otherwise.
std::optional<std::string> PrintableText(std::string_view bytes);

// The Windows-1252 bytes of UTF-8 `text`; nothing when it is not UTF-8 or holds a character
// Windows-1252 has not, or a control character.
std::optional<std::string> PrintableBytes(std::string_view text);

// Any bytes as printable UTF-8 text: a backslash as \\, `close` as \ and itself, the other
// non-printable bytes as \xHH; everything else as its character.
std::string EscapedText(std::string_view bytes, char close);
// The same, appended to `out`.
void AppendEscaped(std::string& out, std::string_view bytes, char close);

// The bytes of an escaped text up to the first unescaped `close` (which `end` then points at),
// or nothing with the reason in `why` for a malformed escape, a character Windows-1252 has
// not, or a text without its `close`.
std::optional<std::string> UnescapedBytes(std::string_view text, char close, std::size_t& end, std::string& why);

// Appends the UTF-8 bytes of code point `c`.
void AppendUtf8(std::string& out, char32_t c);

// Whether `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text);

}  // namespace table
