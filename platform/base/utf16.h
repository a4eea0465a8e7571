#pragma once
// UTF-8 and Windows' UTF-16, both ways. Text that is no valid UTF-8 (or UTF-16) keeps what can be
// read and gets U+FFFD for the rest, as the system's own conversion does.
#include <string>
#include <string_view>

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
