#pragma once
// Names of files and folders as the programs hold them: UTF-8 text, whatever the system's own
// form of names is. Windows keeps names in UTF-16 and reads a narrow name in the machine's ANSI
// code page, which has no Chinese or Greek letters; a name the user gave meets the system only
// through these calls.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen for a path of any name.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);
