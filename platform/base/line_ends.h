#pragma once
// Text as Windows ends its lines: CR LF for every LF, for what a program writes on a stream
// that does not translate line ends itself (a binary stream, a handle, a console).
#include <string>
#include <string_view>

inline std::string WithWindowsLineEnds(std::string_view text) {
    std::string lines;
    lines.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
}
