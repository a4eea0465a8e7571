#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "error_code.h"
#include "recfile.h"
#include "files.h"

namespace {

using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

// Records of 4 bytes: "AAAA", "BBBB", ... and then `tail` bytes of a partial record.
std::string Records(int count, int tail = 0) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += std::string(4, char('A' + i));
    return bytes + std::string(std::size_t(tail), 'z');
}

std::string ReadRecord(RecordFile& file) {
    std::string buffer(4, '\0');
    file.read(buffer.data());
    return buffer;
}

TEST(RecordFile, ReadsRecordNAtByteNTimesTheRecordSizeAndMovesOn) {
    ScopedWorkDir dir;
    WriteFile("F", Records(3));
    RecordFile file;
    file.open("F", 4);
    file.seek(1);
    EXPECT_EQ(ReadRecord(file), "BBBB");
    EXPECT_EQ(file.position(), 2);
    EXPECT_EQ(ReadRecord(file), "CCCC");
    EXPECT_TRUE(file.eof());
}

TEST(RecordFile, CountsWholeRecordsOnlyAndNeverReadsThePartialTail) {
    ScopedWorkDir dir;
    WriteFile("F", Records(2, 3));
    RecordFile file;
    file.open("F", 4);
    EXPECT_EQ(file.size(), 2);
    file.seek(2);
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(RunErrorCode([&] { ReadRecord(file); }), 100);
}

TEST(RecordFile, SeesTheFileAsItIsNow) {
    ScopedWorkDir dir;
    WriteFile("F", Records(1));
    RecordFile file;
    file.open("F", 4);
    file.seek(1);
    EXPECT_TRUE(file.eof());
    std::ofstream("F", std::ios::binary | std::ios::app) << "BBBB";
    EXPECT_EQ(file.size(), 2);
    EXPECT_FALSE(file.eof());
    EXPECT_EQ(ReadRecord(file), "BBBB");
}

// Records once read are read again from the held block, also after a seek, until the reader
// asks to look again; then the file's present bytes and size count.
TEST(RecordFile, KeepsWhatItReadAcrossSeeksUntilItLooksAgain) {
    ScopedWorkDir dir;
    WriteFile("F", Records(3));
    RecordFile file;
    file.open("F", 4);
    file.seek(2);
    EXPECT_EQ(ReadRecord(file), "CCCC");
    WriteFile("F", "abcdefgh");  // rewritten in place, one record shorter
    file.seek(2);
    EXPECT_EQ(ReadRecord(file), "CCCC") << "held";
    file.lookAgain();
    file.seek(1);
    EXPECT_EQ(ReadRecord(file), "efgh");
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(RunErrorCode([&] { ReadRecord(file); }), 100);
}

// A read that meets the file's end tells where the file ends now, so the end-of-file test
// looks at a file that shrank at its new end and not only at the count it saw before.
TEST(RecordFile, AReadThatMeetsTheEndOfAShrunkenFileMovesItsEndThere) {
    ScopedWorkDir dir;
    WriteFile("F", Records(5));
    RecordFile file;
    file.open("F", 4);
    std::filesystem::resize_file("F", 2 * 4 + 1);
    file.seek(1);
    EXPECT_EQ(ReadRecord(file), "BBBB");
    EXPECT_TRUE(file.eof());
    EXPECT_EQ(RunErrorCode([&] { ReadRecord(file); }), 100);
}

struct ReadCase {
    const char* name;
    int64_t position;
    int error;
};

class RecordFileReadTest : public testing::TestWithParam<ReadCase> {};

TEST_P(RecordFileReadTest, FailsWithTheRunTimeErrorOfItsCause) {
    ScopedWorkDir dir;
    WriteFile("F", Records(3));
    RecordFile file;
    file.open("F", 4);
    EXPECT_EQ(RunErrorCode([&] {
                  file.seek(GetParam().position);
                  ReadRecord(file);
              }),
              GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Positions, RecordFileReadTest,
                         testing::Values(ReadCase{"LastRecord", 2, 0}, ReadCase{"AtTheEnd", 3, 100},
                                         ReadCase{"PastTheEnd", 1000, 100},
                                         ReadCase{"FarPastTheEnd", INT64_MAX / 2, 100},
                                         ReadCase{"BeforeTheFirst", -1, 22}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordFile, OpenFailsWithError2WhenTheFileIsMissing) {
    ScopedWorkDir dir;
    RecordFile file;
    EXPECT_EQ(RunErrorCode([&] { file.open("MISSING", 4); }), 2);
    EXPECT_FALSE(file.isOpen());
}

// ---- Things in a file's place that are no regular file -------------------------------------

// Something that is no regular file: `make` puts it at "X" in the working directory, or names
// a device that is there already, and returns its path ("" when it cannot be made here).
struct NotAFileCase {
    const char* name;
    std::string (*make)();
    int error;
};

void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }

std::string MakeFifo() { return mkfifo("X", 0600) == 0 ? "X" : ""; }
std::string MakeDirectory() { return std::filesystem::create_directory("X") ? "X" : ""; }
std::string NullDevice() { return "/dev/null"; }

// The socket stays bound after this process ends with it: a name that is a socket, no more.
std::string MakeSocket() {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return "";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, "X");
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound ? "X" : "";
}

// Child exit statuses that are not a run-time error's number.
constexpr int kOpened = 250;      // open returned and the file is open
constexpr int kNotClosed = 251;   // open failed but left the file open

// Opens `path` in a child process and returns its exit status: the run-time error's number.
// An open that waits is ended by an alarm, so it fails the test (as a signal) rather than
// stalling it.
int OpenInChild(const std::string& path, std::string& how) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        alarm(10);
        RecordFile file;
        const int code = RunErrorCode([&] { file.open(path, 4); });
        _exit(code == 0 ? kOpened : file.isOpen() ? kNotClosed : code);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        how = std::string("the child was ended by ") + strsignal(WTERMSIG(status));
        return -1;
    }
    return WEXITSTATUS(status);
}

class RecordFileNotAFile : public testing::TestWithParam<NotAFileCase> {};

TEST_P(RecordFileNotAFile, OpenFailsAtOnceWithTheRunTimeErrorOfItsKind) {
    ScopedWorkDir dir;
    const std::string path = GetParam().make();
    ASSERT_FALSE(path.empty()) << "cannot make a " << GetParam().name << " here";
    std::string how;
    EXPECT_EQ(OpenInChild(path, how), GetParam().error) << how;
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecordFileNotAFile,
                         testing::Values(NotAFileCase{"PipeWithoutWriter", MakeFifo, 29},
                                         NotAFileCase{"CharacterDevice", NullDevice, 29},
                                         NotAFileCase{"Socket", MakeSocket, 29},
                                         NotAFileCase{"Directory", MakeDirectory, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordFile, OpenFailsWithError5WhenAccessIsDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser is never denied access";
    ScopedWorkDir dir;
    WriteFile("F", Records(1));
    std::filesystem::permissions("F", std::filesystem::perms::none);
    RecordFile file;
    EXPECT_EQ(RunErrorCode([&] { file.open("F", 4); }), 5);
}

TEST(RecordFile, OpensAFileItMayOnlyRead) {
    ScopedWorkDir dir;
    WriteFile("F", Records(2));
    std::filesystem::permissions("F", std::filesystem::perms::owner_read);
    RecordFile file;
    file.open("F", 4);
    EXPECT_EQ(file.size(), 2);
}

}  // namespace
