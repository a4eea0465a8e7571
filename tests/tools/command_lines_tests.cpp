// Every program's command line as a user meets it, run as a process: --help and --version end
// with 0 on standard output; a refused command line ends with 2, the reason and the usage on
// standard error, and nothing written; an accepted one does the program's work.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files.h"
#include "tool_tests.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedWorkDir;
using tool_tests::ProgramRun;
using Args = std::vector<std::string>;

const char* const kPrograms[] = {"drelmiks", "drelmiks-plate", "drelmiks-check", "drelmiks-sample", "drelmiks-table"};

std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs `program` of the build in the working directory, without a display, so that a viewer that
// got as far as its window would fail rather than open one; one that hangs ends as status 124.
ProgramRun RunProgram(const std::string& program, const Args& args) {
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 " +
                          Quoted(std::string(DRELMIKS_BUILD_DIR "/") + program);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " >../run-out.txt 2>../run-err.txt </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("../run-out.txt"), ReadFile("../run-err.txt")};
}

// A working directory "run" inside a fresh one, holding only a copy of the sample data set in
// "data", so that whatever a program writes shows in it.
class ProgramCommandLine : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories("run/data");
        for (const char* name : {"DRELMIKS.WN1", "DRELMIKS.WN2"})
            fs::copy_file(fs::path(DRELMIKS_SAMPLE_DIR) / name, fs::path("run/data") / name);
        fs::current_path("run");
    }
    void TearDown() override { fs::current_path(dir_.path()); }

    // The files in the working directory other than the data set's folder.
    static std::vector<std::string> Written() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator("."))
            if (entry.path().filename() != "data") names.push_back(entry.path().filename().string());
        return names;
    }

    ScopedWorkDir dir_;
};

TEST_F(ProgramCommandLine, HelpAndVersionEndWith0OnStandardOutput) {
    for (const std::string program : kPrograms) {
        for (const Args& args : {Args{"--help"}, Args{"-h"}}) {
            const ProgramRun run = RunProgram(program, args);
            EXPECT_EQ(run.status, 0) << program << " " << args[0] << ": " << run.err;
            EXPECT_EQ(run.out.rfind("usage: " + program + " ", 0), 0u) << program << ": " << run.out;
            EXPECT_NE(run.out.find("  --version "), std::string::npos) << program;
            EXPECT_EQ(run.err, "") << program;
        }
        const ProgramRun run = RunProgram(program, {"--version"});
        EXPECT_EQ(run.status, 0) << program << ": " << run.err;
        EXPECT_EQ(run.out.rfind(program + " " DRELMIKS_VERSION "\n", 0), 0u) << program << ": " << run.out;
        EXPECT_EQ(run.err, "") << program;
        EXPECT_EQ(Written(), std::vector<std::string>{}) << program;
    }
}

struct Refused {
    const char* program;
    Args args;
    std::string why;
};

const std::string kEmptyDataFolder = "--data needs a folder, not an empty name";

TEST_F(ProgramCommandLine, RefusedCommandLinesEndWith2TheReasonAndTheUsageAndWriteNothing) {
    const std::vector<Refused> cases = {
        {"drelmiks", {"--bogus"}, "unknown option --bogus"},
        {"drelmiks", {"--data=data", "--data", "data"}, "--data is given twice"},
        {"drelmiks", {"--scale=9", "--data", "data"}, "--scale takes a whole number from 1 to 4, not \"9\""},
        {"drelmiks-plate", {"--bogus"}, "unknown option --bogus"},
        {"drelmiks-plate", {"--data", "data", "p.png"}, "unexpected argument \"p.png\""},
        {"drelmiks-plate", {"--data", "data", "--tube=X"}, "--tube takes A, B, C or M, not \"X\""},
        {"drelmiks-plate", {"--data", "data", "--day", "0", "--day=93"}, "--day is given twice"},
        {"drelmiks-plate", {"--data", "data", "--out"}, "--out needs a value"},
        {"drelmiks-plate", {"--data", "data", "--day", "1967-13-01"},
         "--day: \"1967-13-01\" is neither a record number nor a date YYYY-MM-DD"},
        {"drelmiks-plate", {"--data", "data", "--csv=1"}, "--csv takes no value"},
        {"drelmiks-plate", {"--data", "missing"}, "--data missing: no such folder"},
        {"drelmiks-check", {"--help/x"}, "unknown option --help/x"},
        {"drelmiks-check", {"--data"}, "--data needs a value"},
        {"drelmiks-check", {"--data=data", "--data=data"}, "--data is given twice"},
        {"drelmiks-check", {"--data", "data", "data"}, "the folder is given twice: with --data and as \"data\""},
        {"drelmiks-check", {"data", "data"}, "unexpected argument \"data\""},
        {"drelmiks-check", {"--out", "data"}, "unknown option --out"},
        {"drelmiks-sample", {}, "the folder to write to is missing"},
        {"drelmiks-sample", {"one", "two"}, "unexpected argument \"two\""},
        {"drelmiks-sample", {"--data", "one"}, "unknown option --data"},
        {"drelmiks-table", {}, "say export or import"},
        {"drelmiks-table", {"convert", "--out", "t"}, "\"convert\" is no command; say export or import"},
        {"drelmiks-table", {"export", "--data", "data"}, "--out needs a folder"},
        {"drelmiks-table", {"export", "data", "--out", "t"}, "export takes no folder but --data DIR: \"data\""},
        {"drelmiks-table", {"export", "--data", "data", "--out", "t", "--force"}, "--force belongs to import"},
        {"drelmiks-table", {"import", "--out", "back"}, "import needs the folder of the tables: import DIR --out DATADIR"},
        {"drelmiks-table", {"import", "t", "--data", "data", "--out", "back"},
         "import reads the tables from its folder, not --data"},
        {"drelmiks-table", {"import", "t"}, "--out needs a folder"},
        {"drelmiks-table", {"import", "", "--out", "back"}, "import needs the folder of the tables, not an empty name"},
        // An empty data folder, refused in the same words by every program that takes one.
        {"drelmiks", {"--data="}, kEmptyDataFolder},
        {"drelmiks-plate", {"--data", ""}, kEmptyDataFolder},
        {"drelmiks-check", {"--data="}, kEmptyDataFolder},
        {"drelmiks-check", {""}, kEmptyDataFolder},
        {"drelmiks-table", {"export", "--data=", "--out", "t"}, kEmptyDataFolder},
    };
    for (const Refused& c : cases) {
        const ProgramRun run = RunProgram(c.program, c.args);
        const std::string shown = c.program + (" " + ::testing::PrintToString(c.args));
        const std::string usage = "usage: " + std::string(c.program) + " ";
        EXPECT_EQ(run.status, 2) << shown << ": " << run.err;
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string(c.program) + ": " + c.why) << shown;
        EXPECT_EQ(run.err.find("\n\n" + usage), run.err.find('\n')) << shown << ": " << run.err;
        EXPECT_EQ(run.out, "") << shown;
        EXPECT_EQ(Written(), std::vector<std::string>{}) << shown;
    }
}

struct Accepted {
    const char* program;
    Args args;
    std::vector<std::string> written;  // what the run leaves in the working directory
};

// The viewer's accepted command lines go on to its window, which the runs here cannot open; the
// fault tests follow them there.
TEST_F(ProgramCommandLine, AcceptedCommandLinesDoTheProgramsWork) {
    const std::vector<Accepted> cases = {
        {"drelmiks-plate", {"--data", "data", "--out", "p"}, {"p.png"}},
        {"drelmiks-plate", {"--data=data", "--out=p", "--day=1963-01-01", "--csv"}, {"p.csv", "p.png"}},
        {"drelmiks-check", {"--data", "data"}, {}},
        {"drelmiks-check", {"--data=data"}, {}},
        {"drelmiks-check", {"data"}, {}},
        {"drelmiks-sample", {"out"}, {"out"}},
        {"drelmiks-table", {"export", "--data", "data", "--out", "t"}, {"t"}},
    };
    for (const Accepted& c : cases) {
        const ProgramRun run = RunProgram(c.program, c.args);
        const std::string shown = c.program + (" " + ::testing::PrintToString(c.args));
        EXPECT_EQ(run.status, 0) << shown << ": " << run.err;
        std::vector<std::string> written = Written();
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written) << shown;
        for (const std::string& name : written) fs::remove_all(name);
    }
    // Status 0 from the checker above means it found the sample clean; the writer's set is the build's.
    EXPECT_EQ(RunProgram("drelmiks-sample", {"again"}).status, 0);
    EXPECT_EQ(ReadFile("again/DRELMIKS.WN1"), ReadFile("data/DRELMIKS.WN1"));
}

}  // namespace
