// The Windows record files keep the contract of regular_file.h: read-only, never waiting,
// directory 21, pipe or device 29, missing 2; and the record file reads what the disk holds.
#include <windows.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files.h"
#include "recfile.h"
#include "regular_file.h"
#include "runerror.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

int OpenError(const std::string& path) {
    int64_t size = -1;
    int error = 0;
    const int fd = OpenRegularFile(path.c_str(), size, error);
    if (fd >= 0) CloseFile(fd);
    return fd >= 0 ? 0 : error;
}

TEST(Win32RegularFile, RefusesWhatIsNoRegularFile) {
    ScopedWorkDir dir;
    CreateDirectoryA("folder", nullptr);
    const HANDLE pipe = CreateNamedPipeA("\\\\.\\pipe\\drelmiks-test", PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 0,
                                         0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    struct Case {
        const char* path;
        int error;
    };
    for (const Case& c : {Case{"missing", 2}, Case{"folder", 21}, Case{"NUL", 29},
                          Case{"\\\\.\\pipe\\drelmiks-test", 29}, Case{"no-folder\\file", 3}})
        EXPECT_EQ(OpenError(c.path), c.error) << c.path;
    CloseHandle(pipe);
}

TEST(Win32RegularFile, ReadsAtOffsetsAndLeavesTheFileAsItWas) {
    ScopedWorkDir dir;
    const std::string bytes = "0123456789abcdefghij";
    WriteFile("data", bytes);
    int64_t size = -1;
    int error = 0;
    const int fd = OpenRegularFile("data", size, error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(size, 20);
    char got[8] = {};
    EXPECT_EQ(ReadAt(fd, 10, got, 8, error), 8);
    EXPECT_EQ(std::string(got, 8), "abcdefgh");
    EXPECT_EQ(ReadAt(fd, 16, got, 8, error), 4);  // fewer at the end
    EXPECT_EQ(std::string(got, 4), "ghij");
    EXPECT_EQ(ReadAt(fd, 40, got, 8, error), 0);  // past the end
    // Another program may write the file while it is open; the size follows it.
    WriteFile("data", bytes + bytes);
    EXPECT_EQ(FileSize(fd, error), 40);
    CloseFile(fd);
    EXPECT_EQ(ReadFile("data"), bytes + bytes);
}

TEST(Win32RegularFile, ErrorTextsSayWhatHappenedInWords) {
    ScopedWorkDir dir;
    CreateDirectoryA("folder", nullptr);
    // A missing folder on the way reads as a missing file, as on POSIX systems; the C library's
    // numbers keep its texts.
    struct Case {
        const char* path;
        int error;
        const char* text;
    };
    for (const Case& c : {Case{"missing", ENOENT, "No such file or directory"},
                          Case{"no-folder\\file", ERROR_PATH_NOT_FOUND, "No such file or directory"},
                          Case{"folder", EISDIR, nullptr}}) {
        EXPECT_EQ(OpenError(c.path), c.error) << c.path;
        EXPECT_EQ(FileErrorText(c.error), c.text ? c.text : std::strerror(c.error)) << c.path;
    }
    // Windows' own numbers get the system's text, without its line end or full stop; a C
    // library text of the same number would tell a wrong story (32 is a broken pipe there).
    const std::string sharing = FileErrorText(ERROR_SHARING_VIOLATION);
    EXPECT_FALSE(sharing.empty());
    EXPECT_NE(sharing, std::strerror(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(sharing.find_first_of("\r\n"), std::string::npos) << sharing;
    EXPECT_NE(sharing.back(), '.') << sharing;
}

TEST(Win32RecordFile, MissingFileAndReadPastTheEndAreRunTimeErrors) {
    ScopedWorkDir dir;
    RecordFile file;
    try {
        file.open("DRELMIKS.WN1", 81);
        ADD_FAILURE() << "a missing file opened";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code, 2);
        EXPECT_FALSE(error.frames.empty());
    }
    WriteFile("two", std::string(81 * 2 + 5, 'x'));
    file.open("two", 81);
    EXPECT_EQ(file.size(), 2);
    char record[81];
    file.seek(1);
    file.read(record);
    EXPECT_TRUE(file.eof());
    try {
        file.read(record);
        ADD_FAILURE() << "a record past the end was read";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.code, kErrorReadPastEnd);
    }
}

}  // namespace
