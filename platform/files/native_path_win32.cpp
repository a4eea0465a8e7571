// Windows' names are UTF-16: converted here, and opened with the wide calls.
#include "native_path.h"

#include <windows.h>

#include "utf16.h"

std::filesystem::path PathFromUtf8(std::string_view utf8) { return std::filesystem::path(WideFromUtf8(utf8)); }

std::string Utf8FromPath(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
    return _wfopen(path.c_str(), WideFromUtf8(mode).c_str());
}
