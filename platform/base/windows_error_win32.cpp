/*
 * Has Windows format the code's message into a buffer that Windows allocates, then copies it,
 * trims its end and falls back to the bare number when nothing is left.
 */
#include "windows_error.h"

#include <windows.h>

#include "utf16.h"

std::string WindowsErrorText(unsigned long code) {
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, DWORD(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", text ? length : 0);
    // LocalFree accepts null, so a failed lookup needs no branch here.
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.'))
        message.pop_back();
    return message.empty() ? "system error " + std::to_string(code) : Utf8FromWide(message);
}
