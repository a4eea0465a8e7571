#include "runerror.h"

#ifdef _WIN32
#include <windows.h>
#elif !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#include <execinfo.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "hex.h"


namespace {

constexpr int kMaxLevels = 64;

// The return addresses of RunError's callers that lie in the program itself, as offsets from
// where the program is loaded, so the same code location always gives the same number.
#ifdef _WIN32
__attribute__((noinline)) std::vector<uint32_t> CallerFrames() {
    void* addresses[kMaxLevels];
    const int count = CaptureStackBackTrace(0, kMaxLevels, addresses, nullptr);
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&CallerFrames), &self);
    // The program's image spans SizeOfImage bytes from where it is loaded.
    const auto base = reinterpret_cast<uintptr_t>(self);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(self);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + uintptr_t(dos->e_lfanew));
    const uintptr_t end = base + nt->OptionalHeader.SizeOfImage;

    std::vector<uint32_t> frames;
    // Level 0 is this function and level 1 RunError (or RuntimeErrorHere) itself.
    for (int i = 2; i < count; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(addresses[i]);
        if (address >= base && address < end) frames.push_back(uint32_t(address - base));
    }
    if (frames.empty()) frames.push_back(uint32_t(reinterpret_cast<uintptr_t>(addresses[0]) - base));
    return frames;
}
#elif defined(__EMSCRIPTEN__)
// WebAssembly code has no return addresses that a program can read: the error names no location.
std::vector<uint32_t> CallerFrames() { return {0}; }
#else
__attribute__((noinline)) std::vector<uint32_t> CallerFrames() {
    void* addresses[kMaxLevels];
    const int count = backtrace(addresses, kMaxLevels);
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&CallerFrames), &self);
    const auto base = reinterpret_cast<uintptr_t>(self.dli_fbase);

    std::vector<uint32_t> frames;
    // Level 0 is this function and level 1 RunError (or RuntimeErrorHere) itself.
    for (int i = 2; i < count; ++i) {
        Dl_info info{};
        if (dladdr(addresses[i], &info) == 0 || info.dli_fbase != self.dli_fbase) continue;
        frames.push_back(uint32_t(reinterpret_cast<uintptr_t>(addresses[i]) - base));
    }
    if (frames.empty()) frames.push_back(uint32_t(reinterpret_cast<uintptr_t>(addresses[0]) - base));
    return frames;
}
#endif

}  // namespace

[[noreturn]] __attribute__((noinline)) void RunError(int code) {
    throw RuntimeError{code, CallerFrames()};
}

__attribute__((noinline)) RuntimeError RuntimeErrorHere(int code) { return RuntimeError{code, CallerFrames()}; }

std::string RuntimeErrorText(const RuntimeError& error) {
    const uint32_t at = error.frames.empty() ? 0 : error.frames.front();
    std::string text = "Runtime error " + std::to_string(error.code) + " at $" + Hex8(at) + "\r\n";
    for (uint32_t frame : error.frames) text += "  $" + Hex8(frame) + "\r\n";
    text += "\r\n";
    return text;
}

std::string RuntimeErrorLines(const RuntimeError& error) {
    std::string text = RuntimeErrorText(error);
#ifndef _WIN32
    std::erase(text, '\r');
#endif
    return text;
}

void WriteRuntimeError(const RuntimeError& error) {
    const std::string text = RuntimeErrorLines(error);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::string_view RuntimeErrorName(int code) {
    switch (code) {
        case 2: return "file not found";
        case 5: return "file access denied";
        // The record files' number for a seek before the first record (RecordFile::seek).
        case EINVAL: return "invalid file position";
        case kErrorReadPastEnd: return "read past end of file";
        case kErrorRange: return "range check error";
        case kErrorHeapOverflow: return "heap overflow error";
        case kErrorOverflow: return "arithmetic overflow error";
        case kErrorUnhandledException: return "unhandled exception";
        default: return {};
    }
}
