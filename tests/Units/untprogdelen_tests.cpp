// Menu keys and the audible signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <vector>

#include "UNTPROGDELEN.h"
#include "WinCrt.h"
#include "WinGraph.h"
#include "headless.h"
#include "headless_window.h"

using namespace UNTPROGDELEN;

namespace {

class MenuKeys : public testing_support::HeadlessWindowTest {
protected:
    char Read() {
        // No test expects '?', so a LEESKEY that leaves its argument alone is noticed.
        char ch = '?';
        LEESKEY(ch);
        return ch;
    }
};

struct KeyCase {
    const char* what;
    Key key;
    char expected;
};

// googletest finds this overload by its name and prints the case's label instead of the raw bytes
// of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }

class MenuKey : public MenuKeys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKey, GivesTheCharacterOrTheCodeOfAPair) {
    backend.addKeys({GetParam().key});
    EXPECT_EQ(Read(), GetParam().expected);
}

// An arrow yields the code of its pair, so Up and a typed capital H both give 'H'. The labels
// become part of the test names and must therefore be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKey,
    ::testing::Values(KeyCase{"Up", keys::Up, 'H'}, KeyCase{"Left", keys::Left, 'K'},
                      KeyCase{"Right", keys::Right, 'M'}, KeyCase{"Down", keys::Down, 'P'},
                      KeyCase{"ShiftH", Key::Char('H'), 'H'}, KeyCase{"LowerCaseH", Key::Char('h'), 'h'},
                      KeyCase{"Enter", keys::Enter, 13}, KeyCase{"F1", keys::F(1), ';'},
                      KeyCase{"CloseBox", keys::Close, 'k'}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.what); });

TEST_F(MenuKeys, DiscardsTheKeysTypedAheadAndWaitsForANewOne) {
    backend.typeAhead({Key::Char('a'), keys::Enter, Key::Char('b')});
    backend.addKeys({Key::Char('z')});
    EXPECT_EQ(Read(), 'z');
    // One wait proves that the three keys typed ahead were dropped without being taken for an
    // answer.
    EXPECT_EQ(backend.keyWaits(), 1u);
}

TEST_F(MenuKeys, AnArrowTypedAheadLeavesNoLoneCode) {
    // An arrow is a pair of characters. If only its first half were discarded, the read would give
    // the code 'M' instead of 'z'.
    backend.typeAhead({keys::Right});
    backend.addKeys({Key::Char('z')});
    EXPECT_EQ(Read(), 'z');
    backend.addKeys({Key::Char('y')});
    EXPECT_EQ(Read(), 'y');
}

TEST_F(MenuKeys, KeysTypedWhileTheScreenWasDrawnHaveNoEffect) {
    backend.addKeys({keys::Down, keys::Up});
    // The keys typed while the screen after the first key is drawn.
    backend.onKeyWait([&](std::size_t index, const PaletteImage&) {
        // Two Lefts arrive during the first wait only. The second read must discard them, or it
        // would give 'K' instead of 'H'.
        if (index == 0) backend.typeAhead({keys::Left, keys::Left});
    });
    EXPECT_EQ(Read(), 'P');
    EXPECT_EQ(Read(), 'H');
}

// Runs `body` in a child process with the given standard output and returns its wait status.
int InChild(int stdoutFd, const std::function<void()>& body) {
    std::fflush(nullptr);  // or the child would write out what this process still buffers
    const pid_t pid = fork();
    if (pid == 0) {
        // A negative descriptor stands for a program started without any standard output.
        if (stdoutFd < 0)
            close(STDOUT_FILENO);
        else
            dup2(stdoutFd, STDOUT_FILENO);
        body();
        // _exit ends the child here, so it neither runs the remaining tests nor flushes stdio;
        // only what the body really wrote reaches the descriptor.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

void ExpectEndedNormally(int status) {
    // The exit status has a meaning only when no signal ended the child, so this check comes first
    // and leaves the function on failure.
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Signal, WritesOneBelToStandardOutput) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const int status = InChild(fds[1], [] { FLUITEN(); });
    // The parent's write end must be closed before reading, or a child that wrote nothing would
    // leave read waiting forever instead of returning 0.
    close(fds[1]);
    // Room for more than the one byte expected, so that a second BEL shows up as n = 2.
    char bytes[4];
    const ssize_t n = read(fds[0], bytes, sizeof bytes);
    close(fds[0]);
    ExpectEndedNormally(status);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(bytes[0], '\a');
}

TEST(Signal, CarriesOnWhenStandardOutputIsClosed) {
    ExpectEndedNormally(InChild(-1, [] {
        FLUITEN();
        // The second call shows that a failed signal does not spoil the next one.
        FLUITEN();
    }));
}

TEST(Signal, CarriesOnWhenNobodyReadsStandardOutput) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With the only read end closed before the fork, every write to the pipe fails and raises
    // SIGPIPE.
    close(fds[0]);
    const int status = InChild(fds[1], [] {
        // An ignored SIGPIPE would be inherited through fork and hide the problem; the default
        // action kills the process.
        signal(SIGPIPE, SIG_DFL);  // as a program starts
        FLUITEN();
        FLUITEN();
    });
    close(fds[1]);
    ExpectEndedNormally(status);
}

// A run in the background of a terminal that stops background writers (`stty tostop`) still
// gives its signal and goes on, instead of being stopped.
TEST(Signal, CarriesOnInTheBackgroundOfATerminalThatStopsBackgroundWriters) {
    std::fflush(nullptr);
    const pid_t session = fork();
    if (session == 0) {
        // A new session whose controlling terminal is a fresh pseudo-terminal with tostop set.
        setsid();
        // O_NOCTTY keeps the master from becoming the controlling terminal; that is the part of
        // the other end, opened without the flag by this session leader.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        // The exit codes tell the causes apart: 10 and 11 for a failed set-up, 12 for a stopped
        // writer, 13 for one that ended badly.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) _exit(10);
        const int terminal = open(ptsname(master), O_RDWR);
        termios mode{};
        if (terminal < 0 || tcgetattr(terminal, &mode) != 0) _exit(11);
        mode.c_lflag |= TOSTOP;
        tcsetattr(terminal, TCSANOW, &mode);
        // The session leader stays where it is and watches; a second process is needed to write
        // from a background group.
        const pid_t background = fork();
        if (background == 0) {
            setpgid(0, 0);  // out of the terminal's foreground group
            // The default action of SIGTTOU stops the process. Were it inherited as ignored, the
            // write would simply succeed and the test would prove nothing.
            signal(SIGTTOU, SIG_DFL);
            dup2(terminal, STDOUT_FILENO);
            FLUITEN();
            _exit(0);
        }
        int status = 0;
        // WUNTRACED makes waitpid return for a stopped child as well; without it a stopped writer
        // would hang the test.
        waitpid(background, &status, WUNTRACED);
        if (WIFSTOPPED(status)) {
            // A stopped process does not end by itself, but SIGKILL works on it all the same.
            kill(background, SIGKILL);
            _exit(12);
        }
        _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 13);
    }
    int status = 0;
    waitpid(session, &status, 0);
    ExpectEndedNormally(status);
}

}  // namespace
