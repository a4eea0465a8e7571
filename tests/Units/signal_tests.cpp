// The signal on Windows: BEL on standard output where there is one, else the system's beep;
// either way the program goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include "UNTPROGDELEN.h"
#include "files.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedWorkDir;

// Standard output is `handle` while the test runs, then what it was.
class StandardOutputAs {
public:
    explicit StandardOutputAs(HANDLE handle) : previous_(GetStdHandle(STD_OUTPUT_HANDLE)) {
        SetStdHandle(STD_OUTPUT_HANDLE, handle);
    }
    ~StandardOutputAs() { SetStdHandle(STD_OUTPUT_HANDLE, previous_); }

private:
    HANDLE previous_;
};

HANDLE CreateOutput(const char* name, DWORD access) {
    return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Win32Signal, IsOneBelOnStandardOutputAndNothingWithoutOne) {
    ScopedWorkDir dir;
    const HANDLE file = CreateOutput("out", GENERIC_WRITE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    {
        StandardOutputAs output(file);
        UNTPROGDELEN::FLUITEN();
        UNTPROGDELEN::FLUITEN();
    }
    {
        StandardOutputAs none(nullptr);  // the beep instead; the file is not standard output now
        UNTPROGDELEN::FLUITEN();
    }
    CloseHandle(file);
    EXPECT_EQ(ReadFile("out"), "\a\a");
}

TEST(Win32Signal, AFailingWriteGivesNoSignalAndTheProgramGoesOn) {
    ScopedWorkDir dir;
    const HANDLE readOnly = CreateOutput("out", GENERIC_READ);  // every write to it fails
    ASSERT_NE(readOnly, INVALID_HANDLE_VALUE);
    {
        StandardOutputAs output(readOnly);
        UNTPROGDELEN::FLUITEN();
    }
    CloseHandle(readOnly);
    EXPECT_EQ(ReadFile("out"), "");
}

}  // namespace
