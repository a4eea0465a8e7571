/*
 * Splits the wide command line afresh, converting the words after the first to UTF-8; argv serves
 * only when that split fails.
 */
#include "program_start.h"

#include <windows.h>
#include <shellapi.h>

#include "utf16.h"

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(words[i]));
    // One block holds the array and its strings.
    LocalFree(words);
    return args;
}
