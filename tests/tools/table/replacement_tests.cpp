// drelmiks-table replaces its files as a set: a TERM leaves the old files and nothing of the
// program's own; new files take the umask and replaced ones keep their mode; a table that is a
// symbolic link is replaced, not written through; an interrupted replacement is undone by the
// next run, which says so, and reported by drelmiks-check until then.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "fields.h"
#include "files.h"
#include "replacement_journal.h"
#include "table_export.h"
#include "table_import.h"

namespace {

namespace fs = std::filesystem;
using namespace fields;
using testing_support::ReadFile;
using testing_support::SortedNames;
using testing_support::SampleWorkDir;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

struct ProcessRun {
    int status;  // the exit status, or 128 + the signal that ended it
    std::string out, err;
};

// A program of the build, run in the working directory through the shell.
ProcessRun RunProgram(const std::string& command) {
    const std::string line = "timeout 60 " + command + " >run-out.txt 2>run-err.txt </dev/null";
    const int raw = std::system(line.c_str());
    ProcessRun run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("run-out.txt"), ReadFile("run-err.txt")};
    fs::remove("run-out.txt");
    fs::remove("run-err.txt");
    return run;
}

const std::string kTable = DRELMIKS_BUILD_DIR "/drelmiks-table";
const std::string kCheck = DRELMIKS_BUILD_DIR "/drelmiks-check";

unsigned Mode(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The sample's tables in tables/, and an old pair in old/ that differs from what they import as.
void MakeTablesAndOldPair() {
    std::string why;
    ASSERT_TRUE(table::ExportTables(".", "tables", {}, why)) << why;
    fs::create_directory("old");
    WriteFile("old/DRELMIKS.WN1", ReadFile(kDailyFileName).substr(0, 10 * kDailyRecordSize));
    WriteFile("old/DRELMIKS.WN2", ReadFile(kProfileFileName).substr(0, 10 * kProfileRecordSize));
}

bool HaveStrace() { return std::system("strace -o /dev/null true >/dev/null 2>&1") == 0; }

// The number of the write call that first writes the staged daily file, in a run of `import` on
// a copy of the old pair in dry/. Not always the first write: UndefinedBehaviorSanitizer's
// checks of dynamic types probe memory with writes to a pipe of their own before it.
int StagingWriteNumber(const std::string& import) {
    fs::copy("old", "dry", fs::copy_options::recursive);
    const ProcessRun run = RunProgram("strace -o write-calls.txt -y -e trace=write " + import + " --out dry --force");
    EXPECT_EQ(run.status, 0) << run.err;
    std::istringstream calls(ReadFile("write-calls.txt"));
    fs::remove_all("dry");
    fs::remove("write-calls.txt");
    int number = 0;
    for (std::string line; std::getline(calls, line);) {
        if (!line.starts_with("write(")) continue;
        ++number;
        if (line.find("/.DRELMIKS.WN1.new") != std::string::npos) return number;
    }
    ADD_FAILURE() << "no write to the staged DRELMIKS.WN1";
    return 1;
}

// A TERM that arrives while the files are staged, or between the renames of the commit, undoes
// the replacement before the program ends: status 143, the old pair byte for byte, and no file
// of the program's own. strace delivers the signal at a chosen call, so the moment is exact.
TEST(TableReplacement, ATermDuringTheImportLeavesTheOldPairAndNothingOfItsOwn) {
    if (!HaveStrace()) GTEST_SKIP() << "strace cannot run here";
    SampleWorkDir dir;
    MakeTablesAndOldPair();
    const std::string oldDaily = ReadFile("old/DRELMIKS.WN1"), oldProfiles = ReadFile("old/DRELMIKS.WN2");
    const std::string import = kTable + " import tables";
    // While the daily file is staged; rename 2 puts the new DRELMIKS.WN1 in place.
    const std::string staging = "write:when=" + std::to_string(StagingWriteNumber(import));
    for (const std::string& at : {staging, std::string("rename:when=2"), std::string("rename:when=3")}) {
        SCOPED_TRACE(at);
        const ProcessRun run = RunProgram("strace -o /dev/null -e inject=" + at + ":signal=SIGTERM " + import +
                                          " --out old --force");
        EXPECT_EQ(run.status, 128 + 15);
        EXPECT_EQ(run.err.rfind("drelmiks-table: interrupted by SIGTERM; ", 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadFile("old/DRELMIKS.WN1"), oldDaily);
        EXPECT_EQ(ReadFile("old/DRELMIKS.WN2"), oldProfiles);
        EXPECT_EQ(SortedNames("old"), (std::vector<std::string>{kDailyFileName, kProfileFileName}));
    }
}

// New files take 0666 less the umask, in a new folder and beside other files; a replaced file
// keeps the mode it had, in the import and the export alike.
TEST(TableReplacement, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirMode) {
    SampleWorkDir dir;
    const mode_t before = ::umask(027);
    MakeTablesAndOldPair();
    std::string why;
    table::ImportResult result;
    ASSERT_TRUE(table::ImportTables("tables", "new", false, result, why)) << why;
    EXPECT_EQ(Mode("new/DRELMIKS.WN1"), 0640u);
    EXPECT_EQ(Mode("new/DRELMIKS.WN2"), 0640u);

    ::chmod("old/DRELMIKS.WN1", 0600);
    ::chmod("old/DRELMIKS.WN2", 0664);
    ASSERT_TRUE(table::ImportTables("tables", "old", true, result, why)) << why;
    EXPECT_EQ(Mode("old/DRELMIKS.WN1"), 0600u);
    EXPECT_EQ(Mode("old/DRELMIKS.WN2"), 0664u);

    ::chmod("tables/profiles.csv", 0444);
    fs::remove("tables/datapackage.json");
    ::umask(077);
    ASSERT_TRUE(table::ExportTables(".", "tables", {}, why)) << why;
    EXPECT_EQ(Mode("tables/daily.csv"), 0640u);  // exported under umask 027 and kept
    EXPECT_EQ(Mode("tables/profiles.csv"), 0444u);
    EXPECT_EQ(Mode("tables/datapackage.json"), 0600u);
    ::umask(before);
}

// A daily.csv that is a symbolic link to a file outside the folder: the export puts its own file
// in the link's place and leaves the file it pointed to as it was.
TEST(TableReplacement, ASymlinkedDailyCsvIsReplacedAndItsTargetUntouched) {
    SampleWorkDir dir;
    std::string why;
    ASSERT_TRUE(table::ExportTables(".", "tables", {}, why)) << why;
    const std::string exported = ReadFile("tables/daily.csv");
    WriteFile("outside.txt", "not a table");
    fs::remove("tables/daily.csv");
    fs::create_symlink("../outside.txt", "tables/daily.csv");
    const ProcessRun run = RunProgram(kTable + " export --out tables");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::is_symlink("tables/daily.csv"));
    EXPECT_EQ(ReadFile("tables/daily.csv"), exported);
    EXPECT_EQ(ReadFile("outside.txt"), "not a table");
    EXPECT_EQ(SortedNames("tables"), (std::vector<std::string>{"daily.csv", "datapackage.json", "profiles.csv"}));
}

// The folder a killed import left: DRELMIKS.WN1 already new with its old file as the backup,
// DRELMIKS.WN2 still old beside its staged new file and its backup link, and the journal.
void MakeInterruptedImport(const std::string& oldDaily, const std::string& oldProfiles) {
    fs::create_directory("data");
    WriteFile("data/DRELMIKS.WN1", "new daily");
    WriteFile("data/.DRELMIKS.WN1.old", oldDaily);
    WriteFile("data/DRELMIKS.WN2", oldProfiles);
    fs::create_hard_link("data/DRELMIKS.WN2", "data/.DRELMIKS.WN2.old");
    WriteFile("data/.DRELMIKS.WN2.new.Ab12Cd", "new profiles");
    WriteFile("data/.drelmiks-replacement",
              "replace DRELMIKS.WN1 .DRELMIKS.WN1.old .DRELMIKS.WN1.new.Xy34Zw\n"
              "replace DRELMIKS.WN2 .DRELMIKS.WN2.old .DRELMIKS.WN2.new.Ab12Cd\n");
}

TEST(TableReplacement, TheCheckerReportsAnInterruptedReplacementAndDoesNotCheckTheMixedPair) {
    SampleWorkDir dir;
    MakeInterruptedImport(ReadFile(kDailyFileName), ReadFile(kProfileFileName));
    ProcessRun run = RunProgram(kCheck + " data");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              ".drelmiks-replacement: a replacement of DRELMIKS.WN1 and DRELMIKS.WN2 by drelmiks-table was "
              "interrupted; the files may be a mix of old and new ones and are not checked; the next drelmiks-table "
              "run into this folder puts the old ones back\n");
    EXPECT_EQ(run.err, "");

    // A journal that is no journal is still an interruption.
    WriteFile("data/.drelmiks-replacement", "replace /etc/passwd .x .y\n");
    run = RunProgram(kCheck + " --data data");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              ".drelmiks-replacement: a replacement by drelmiks-table was interrupted, and its journal cannot be "
              "read (line 1 is no entry of a replacement journal); the files are not checked\n");

    // Once the next run has undone it, the old pair checks clean.
    WriteFile("data/.drelmiks-replacement",
              "replace DRELMIKS.WN1 .DRELMIKS.WN1.old .DRELMIKS.WN1.new.Xy34Zw\n"
              "replace DRELMIKS.WN2 .DRELMIKS.WN2.old .DRELMIKS.WN2.new.Ab12Cd\n");
    fs::create_directory("tables");
    EXPECT_EQ(RunProgram(kTable + " import tables --out data").status, 2);
    run = RunProgram(kCheck + " data");
    EXPECT_EQ(run.status, 0) << run.out;
}

// What the next run finds and says, before it does what it was asked: here an import without
// --force, refused because the record files are there.
TEST(TableReplacement, TheNextRunUndoesAnInterruptedReplacementOrRemovesWhatOneLeftAndSaysSo) {
    struct Case {
        const char* name;
        void (*make)();
        const char* told;  // the line before the refusal, or the refusal of the folder
        int status;
        std::vector<std::string> after;
    };
    static const std::string kOldDaily = "old daily", kOldProfiles = "old profiles";
    const std::vector<std::string> pair = {kDailyFileName, kProfileFileName};
    const Case cases[] = {
        {"a journal: the replacement is undone", [] { MakeInterruptedImport(kOldDaily, kOldProfiles); },
         "drelmiks-table: data: a replacement of DRELMIKS.WN1 and DRELMIKS.WN2 was interrupted; undone, the folder "
         "holds the files it held before\n",
         2, pair},
        {"no journal: staged files and backups of ours go, others stay",
         [] {
             fs::create_directory("data");
             WriteFile("data/DRELMIKS.WN1", kOldDaily);
             WriteFile("data/DRELMIKS.WN2", kOldProfiles);
             for (const char* ours : {".DRELMIKS.WN1.old", ".DRELMIKS.WN2.new.q1w2e3", ".DRELMIKS.WN1.AbC123",
                                      "..drelmiks-replacement.new.r4t5y6"})
                 WriteFile(fs::path("data") / ours, "left");
             // Not names of ours, or six letters that spell a word: a person's own copies.
             for (const char* theirs : {".DRELMIKS.WN1.notours", ".DRELMIKS.WN1.backup", ".DRELMIKS.WN2.Backup"})
                 WriteFile(fs::path("data") / theirs, "kept");
         },
         "drelmiks-table: data: removed 4 files that an interrupted run left\n", 2,
         {".DRELMIKS.WN1.backup", ".DRELMIKS.WN1.notours", ".DRELMIKS.WN2.Backup", kDailyFileName, kProfileFileName}},
        {"a journal that is no journal: nothing is touched",
         [] {
             fs::create_directory("data");
             WriteFile("data/DRELMIKS.WN1", kOldDaily);
             WriteFile("data/DRELMIKS.WN2", kOldProfiles);
             WriteFile("data/.drelmiks-replacement", "create ../DRELMIKS.WN1 - x\n");
         },
         "drelmiks-table: data/.drelmiks-replacement: an interrupted replacement whose journal cannot be read (line "
         "1 is no entry of a replacement journal); nothing is written there until the files are checked and it is "
         "removed\n",
         2, {".drelmiks-replacement", kDailyFileName, kProfileFileName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        fs::create_directory("tables");
        c.make();
        const ProcessRun run = RunProgram(kTable + " import tables --out data");
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.told);
        EXPECT_EQ(SortedNames("data"), c.after);
        EXPECT_EQ(ReadFile("data/DRELMIKS.WN1"), kOldDaily);
        EXPECT_EQ(ReadFile("data/DRELMIKS.WN2"), kOldProfiles);
    }
}

}  // namespace
