// The Windows staged file keeps the contract of staged_file.h: the final name holds either the old
// file or the whole new one, an existing file is replaced only when asked, and no temporary file
// stays behind, placed or dropped; names outside every ANSI code page work.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "file_set.h"
#include "files.h"
#include "native_path.h"
#include "staged_file.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

// Directory iteration has no specified order, so the names are sorted to let callers compare whole
// lists. They are turned into UTF-8, which lets names outside the ANSI code page be matched
// against plain string literals.
std::vector<std::string> FolderNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        names.push_back(Utf8FromPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Win32StagedFile, PlacesTheWholeFileOrRefusesAnExistingOneUnlessToldToReplaceIt) {
    struct Case {
        const char* name;
        const char* before;  // null: no file of the final name
        bool replace;
        bool placed;
        const char* after;
    };
    // The rows cross an existing or absent final file with replacing allowed or not. Only "old
    // bytes" with replace false may be refused, and there the old contents must survive.
    const Case cases[] = {
        {"new file", nullptr, false, true, "new bytes"},
        {"new file, replace allowed", nullptr, true, true, "new bytes"},
        {"existing file kept", "old bytes", false, false, "old bytes"},
        {"existing file replaced", "old bytes", true, true, "new bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so a file left by one case cannot change the counts of
        // the next.
        ScopedWorkDir dir;
        const fs::path final = dir.path() / "DRELMIKS.WN1";
        if (c.before) WriteFile(final, c.before);
        std::string why;
        {
            // The inner block ends this object's life before the folder is listed again. A refused
            // place leaves finished bytes unplaced, and their temporary file must be gone by then.
            table::StagedFile file;
            ASSERT_TRUE(file.open(final, why)) << why;
            // Two writes must join into one "new bytes", with nothing lost or added between them.
            ASSERT_TRUE(file.write("new "));
            ASSERT_TRUE(file.write("bytes"));
            ASSERT_TRUE(file.finish(why)) << why;
            // Until it is placed, only the temporary file holds the new bytes.
            EXPECT_EQ(FolderNames(dir.path()).size(), c.before ? 2u : 1u);
            EXPECT_EQ(file.place(c.replace, why), c.placed);
            std::string problem;
            // The outcome goes to a separate string because why still holds the refusal text
            // compared after the block.
            table::SyncFolder(dir.path(), problem);
        }
        EXPECT_EQ(ReadFile(final), c.after);
        EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"DRELMIKS.WN1"});
        if (!c.placed) EXPECT_EQ(why, Utf8FromPath(final) + ": exists; give --force to replace it");
    }
}

TEST(Win32StagedFile, ADroppedFileLeavesNothingBehind) {
    ScopedWorkDir dir;
    // With false the object is destroyed while still being written, with true after finish but
    // before any place. Both rounds share one folder, which must be empty after each.
    for (const bool finished : {false, true}) {
        std::string why;
        {
            table::StagedFile file;
            ASSERT_TRUE(file.open(dir.path() / "DRELMIKS.WN2", why)) << why;
            ASSERT_TRUE(file.write("half a file"));
            if (finished) ASSERT_TRUE(file.finish(why)) << why;
        }
        EXPECT_TRUE(fs::is_empty(dir.path())) << "finished: " << finished;
    }
}

TEST(Win32StagedFile, TwoStagedFilesBesideOneNameGetTwoTemporaryFiles) {
    ScopedWorkDir dir;
    std::string why;
    table::StagedFile first, second;
    ASSERT_TRUE(first.open(dir.path() / "DRELMIKS.WN1", why)) << why;
    ASSERT_TRUE(second.open(dir.path() / "DRELMIKS.WN1", why)) << why;
    EXPECT_EQ(FolderNames(dir.path()).size(), 2u);
    // The && chain keeps the needed order: write, finish, place.
    ASSERT_TRUE(first.write("first") && first.finish(why) && first.place(false, why)) << why;
    // The final name did not exist when second was opened, but it does now. The refusal must
    // therefore come from what is there at the time of place, not at open.
    ASSERT_TRUE(second.write("second") && second.finish(why));
    EXPECT_FALSE(second.place(false, why));
    EXPECT_EQ(ReadFile(dir.path() / "DRELMIKS.WN1"), "first");
}

TEST(Win32StagedFile, WorksInFoldersOfChineseAndGreekNames) {
    ScopedWorkDir dir;
    for (const char* name : {"数据", "δεδομένα"}) {
        // Building a path straight from a narrow string would go through the ANSI code page on
        // Windows, so the UTF-8 name is converted explicitly.
        const fs::path folder = dir.path() / PathFromUtf8(name);
        fs::create_directory(folder);
        std::string why;
        table::StagedFile file;
        ASSERT_TRUE(file.open(folder / PathFromUtf8("πίνακας.csv"), why)) << why;
        ASSERT_TRUE(file.write("bytes") && file.finish(why) && file.place(false, why)) << name << ": " << why;
        // The object is still alive here, so place itself, not the destructor, must have removed
        // the temporary name.
        EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"πίνακας.csv"}) << name;
    }
}

TEST(Win32StagedFile, AFolderThatIsMissingIsNamedInTheReason) {
    ScopedWorkDir dir;
    std::string why;
    table::StagedFile file;
    EXPECT_FALSE(file.open(dir.path() / "missing" / "DRELMIKS.WN1", why));
    // rfind from position 0 is a prefix test. The message must start with the missing folder
    // rather than the file, and the system's reason after the colon is left unchecked.
    EXPECT_EQ(why.rfind(Utf8FromPath(dir.path() / "missing") + ": a file cannot be made there: ", 0), 0u) << why;
}

// The set of files over Win32 calls: a commit replaces the pair and leaves nothing else; a
// replacement cut short after the first rename (its old file kept under a hard link, the second
// not yet backed up) is undone by the next run.
TEST(Win32StagedFile, AFileSetReplacesThePairAndTheNextRunUndoesAnInterruptedOne) {
    ScopedWorkDir dir;
    const fs::path daily = dir.path() / "DRELMIKS.WN1", profiles = dir.path() / "DRELMIKS.WN2";
    WriteFile(daily, "old daily");
    WriteFile(profiles, "old profiles");
    std::string why;
    {
        table::FileSet set(dir.path(), {"DRELMIKS.WN1", "DRELMIKS.WN2"});
        // Index 0 is DRELMIKS.WN1 and 1 is DRELMIKS.WN2, following the order of the names given to
        // the constructor.
        ASSERT_TRUE(set.stage(0, why) && set.stage(1, why)) << why;
        ASSERT_TRUE(set.file(0).write("new daily") && set.file(1).write("new profiles"));
        ASSERT_TRUE(set.file(0).finish(why) && set.file(1).finish(why)) << why;
        ASSERT_TRUE(set.commit(true, why)) << why;
    }
    EXPECT_EQ(ReadFile(daily), "new daily");
    EXPECT_EQ(ReadFile(profiles), "new profiles");
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"DRELMIKS.WN1", "DRELMIKS.WN2"}));

    // The link must exist before the rename below: that rename points the daily name at other
    // contents, while the link goes on holding "new daily".
    fs::create_hard_link(daily, dir.path() / ".DRELMIKS.WN1.old");
    WriteFile(dir.path() / ".DRELMIKS.WN1.new.a1", "newer daily");
    fs::rename(dir.path() / ".DRELMIKS.WN1.new.a1", daily);
    WriteFile(dir.path() / ".DRELMIKS.WN2.new.b2", "newer profiles");
    // Each line gives the final name, its backup and its staged file. At this point
    // .DRELMIKS.WN1.new.a1 has already been renamed away and .DRELMIKS.WN2.old was not made, so
    // recovery has to cope with both being absent.
    WriteFile(dir.path() / ".drelmiks-replacement",
              "replace DRELMIKS.WN1 .DRELMIKS.WN1.old .DRELMIKS.WN1.new.a1\n"
              "replace DRELMIKS.WN2 .DRELMIKS.WN2.old .DRELMIKS.WN2.new.b2\n");
    std::string told;
    ASSERT_TRUE(table::RecoverFolder(dir.path(), told, why)) << why;
    EXPECT_NE(told.find("was interrupted; undone"), std::string::npos) << told;
    // Daily had become "newer daily" and is put back from its link; profiles had not been touched.
    EXPECT_EQ(ReadFile(daily), "new daily");
    EXPECT_EQ(ReadFile(profiles), "new profiles");
    // The backup link, the unused staged file and the replacement list must all be gone too.
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"DRELMIKS.WN1", "DRELMIKS.WN2"}));
}

}  // namespace
