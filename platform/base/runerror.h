#pragma once
// Run-time errors: the one way the system ends on a failure it defines. RunError throws; the
// program's context catches the error, shows it and ends with its number as exit status.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RuntimeError {
    int code = 0;
    // Code addresses of the failing operation and its calling levels, innermost first.
    std::vector<uint32_t> frames;
};

// Error numbers the system itself raises (file errors carry the operating system's number).
inline constexpr int kErrorReadPastEnd = 100;
inline constexpr int kErrorRange = 201;
inline constexpr int kErrorOverflow = 215;
// Failures the system did not foresee, turned into run-time errors where the run ends.
inline constexpr int kErrorHeapOverflow = 203;        // an allocation failed
inline constexpr int kErrorUnhandledException = 217;  // any other exception

[[noreturn]] void RunError(int code);
// The error RunError would throw, without throwing it: for a caller that turns a failure it
// caught into a run-time error, at its own address.
RuntimeError RuntimeErrorHere(int code);

// "Runtime error N at $XXXXXXXX", one "  $XXXXXXXX" line per level, an empty line; CRLF ends.
std::string RuntimeErrorText(const RuntimeError& error);

// The same text with the line ends of this system's text streams: LF, and CR LF on Windows. The
// box shows the text as it is; a terminal or a log on Linux wants its own line ends.
std::string RuntimeErrorLines(const RuntimeError& error);

// Writes RuntimeErrorLines on standard error, as every program of the system does when a run
// ends with it: the viewer (before its box shows the text) and the tools alike.
void WriteRuntimeError(const RuntimeError& error);

// What an error of this number is, in a few words ("range check error"), for a text that tells
// which error the viewer will stop with; empty for a number the system gives no name.
std::string_view RuntimeErrorName(int code);
