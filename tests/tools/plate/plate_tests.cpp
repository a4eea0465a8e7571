// The plate export tool: its options, its days, and the pictures and CSV it writes, compared
// with the viewer itself on the sample data set.
#include <png.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "headless.h"
#include "palette.h"
#include "files.h"
#include "image_compare.h"
#include "options.h"
#include "plate_session.h"
#include "UNTVOCH0.h"
#include "fields.h"
#include "ProgramContext.h"

namespace {

namespace fs = std::filesystem;
using namespace fields;
using testing_support::ImagesMatch;
using testing_support::ReadFile;
using testing_support::ScopedWorkDir;

// ---- Options ----------------------------------------------------------------------------

std::optional<PlateOptions> Parse(const std::vector<std::string>& args, std::string& why) {
    return ParseOptions(args, why);
}

// `name` becomes the end of the googletest case name, so it must be unique in the list and hold
// only letters, digits or underscores.
struct BadOptions {
    const char* name;
    std::vector<std::string> args;
    std::string why;
};

class PlateOptionsRefused : public testing::TestWithParam<BadOptions> {};

// The whole reason is compared, so a change of wording in the parser has to be made here too.
TEST_P(PlateOptionsRefused, WithAReasonThatNamesTheOptionAndTheValue) {
    std::string why;
    EXPECT_FALSE(Parse(GetParam().args, why).has_value());
    EXPECT_EQ(why, GetParam().why);
}

const std::string kKeysAlone = "--keys runs the program as a user would; it takes no --to or --csv";

// Values such as "3a" and "AB" begin with a valid one and must still be refused, so a value is
// judged to its end. The options that exclude each other appear in both orders: --at before --day,
// but after --keys; --csv after --keys, but --to before it. 1967 was no leap year, hence its 29
// February is no date.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlateOptionsRefused,
    testing::Values(
        BadOptions{"UnknownOption", {"--size", "2"}, "unknown option --size"},
        BadOptions{"BareWord", {"plate.png"}, "unexpected argument \"plate.png\""},
        BadOptions{"Language", {"--lang", "fr"}, "--lang takes nl, en or de, not \"fr\""},
        BadOptions{"LysimeterTooHigh", {"--lysimeter", "5"}, "--lysimeter takes 1, 2, 3 or 4, not \"5\""},
        BadOptions{"LysimeterNotANumber", {"--lysimeter", "3a"}, "--lysimeter takes 1, 2, 3 or 4, not \"3a\""},
        BadOptions{"Tube", {"--tube", "D"}, "--tube takes A, B, C or M, not \"D\""},
        BadOptions{"TwoTubes", {"--tube", "AB"}, "--tube takes A, B, C or M, not \"AB\""},
        BadOptions{"DayWithoutValue", {"--day"}, "--day needs a value"},
        BadOptions{"DataWithoutValue", {"--lang", "en", "--data"}, "--data needs a value"},
        BadOptions{"DataEmpty", {"--data="}, "--data needs a folder, not an empty name"},
        BadOptions{"OutEmpty", {"--out", ""}, "--out needs a name, not an empty one"},
        BadOptions{"DayTwice", {"--day", "0", "--day=93"}, "--day is given twice"},
        BadOptions{"DayNoDay", {"--day", "tomorrow"},
                   "--day: \"tomorrow\" is neither a record number nor a date YYYY-MM-DD"},
        BadOptions{"ToNoCalendarDate", {"--to=1967-02-29"},
                   "--to: \"1967-02-29\" is neither a record number nor a date YYYY-MM-DD"},
        BadOptions{"FlagWithValue", {"--csv=yes"}, "--csv takes no value"},
        BadOptions{"UnknownKey", {"--keys", "enter,jump"}, "unknown key \"jump\" in --keys"},
        BadOptions{"EmptyKey", {"--keys", "enter,,enter"}, "unknown key \"\" in --keys"},
        BadOptions{"FunctionKeyTooHigh", {"--keys", "f11"}, "unknown key \"f11\" in --keys"},
        BadOptions{"KeysWithCsv", {"--keys", "enter", "--csv"}, kKeysAlone},
        BadOptions{"KeysWithTo", {"--to", "2000", "--keys", "enter"}, kKeysAlone},
        BadOptions{"LinkLysimeter", {"--at", "lang=en&lysimeter=7"},
                   "--at: lysimeter=7: the lysimeters are 1 to 4; left out"},
        BadOptions{"LinkDay", {"--at", "#day=1967-02-30"}, "--at: day=1967-02-30: a day is a date YYYY-MM-DD; left out"},
        BadOptions{"LinkUnknownPart", {"--at", "zoom=2"},
                   "--at: zoom=2: unknown part (lang, lysimeter, tube, cor, day); left out"},
        BadOptions{"LinkWithDay", {"--at", "lang=en", "--day", "0"},
                   "--at takes the plate from its address; it takes no --day"},
        BadOptions{"LinkWithKeys", {"--keys", "enter", "--at", "lang=en"},
                   "--at takes the plate from its address; it takes no --keys"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tubes A, B, C and M are numbered from 1, so M is 4. Day "1461" is 1967-01-01: record 0 is
// 1963-01-01, and the four years between have 3 x 365 + 366 = 1461 days.
TEST(PlateOptions, DefaultToTheViewersFirstPlate) {
    std::string why;
    const auto o = Parse({}, why);
    ASSERT_TRUE(o) << why;
    EXPECT_EQ(o->dataDir, ".");
    EXPECT_EQ(o->language, 1);
    EXPECT_EQ(o->lysimeter, 3);
    EXPECT_EQ(o->tube, 4);
    EXPECT_FALSE(o->correction);
    EXPECT_EQ(o->firstDay, "1461");
    EXPECT_FALSE(o->lastDay || o->keys || o->csv || o->help);
    EXPECT_EQ(o->out, "plate");
}

// Upper-case "DE" and lower-case "c" are taken like "de" and "C". The days stay as typed, whether
// date or number; ResolveDay turns them into records against the open data.
TEST(PlateOptions, TakeEveryValueInAnyCase) {
    std::string why;
    const auto o = Parse({"--data", "d", "--lang", "DE", "--lysimeter", "1", "--tube", "c", "--cor", "--day",
                          "1967-03-01", "--to", "2000", "--csv", "--out", "x"},
                         why);
    ASSERT_TRUE(o) << why;
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->language, 3);
    EXPECT_EQ(o->lysimeter, 1);
    EXPECT_EQ(o->tube, 3);
    EXPECT_TRUE(o->correction);
    EXPECT_EQ(o->firstDay, "1967-03-01");
    EXPECT_EQ(o->lastDay, "2000");
    EXPECT_TRUE(o->csv);
    EXPECT_EQ(o->out, "x");
}

// An option that needs a value takes the next word even if it looks like an option. Thus "--help"
// after "--tube" is judged as a tube and the command line is refused instead of showing the help.
TEST(PlateOptions, TakeAValueAfterAnEqualsSignAndTheirOwnHelpAndVersion) {
    std::string why;
    const auto o = Parse({"--lang=en", "--day=1967-03-01", "--out=a=b", "--data=--x", "--tube", "--help"}, why);
    ASSERT_TRUE(!o) << "--tube takes \"--help\" as its value, which is no tube";
    EXPECT_EQ(why, "--tube takes A, B, C or M, not \"--help\"");
    // With -h standing on its own, the same line parses, and help and version are both recorded. A
    // value after "=" may itself begin with dashes.
    const auto e = Parse({"--lang=en", "--day=1967-03-01", "--out=a=b", "--data=--x", "-h", "--version"}, why);
    ASSERT_TRUE(e) << why;
    EXPECT_EQ(e->language, 2);
    EXPECT_EQ(e->firstDay, "1967-03-01");
    EXPECT_EQ(e->out, "a=b");  // only the first "=" ends the option's name
    EXPECT_EQ(e->dataDir, "--x");
    EXPECT_TRUE(e->help);
    EXPECT_TRUE(e->version);
}

// Key names are taken in any case. The comma separates the list, so the comma key has to be
// written by name; other single characters, such as "a", stand for themselves.
TEST(PlateKeyList, NamesKeysAndSingleCharacters) {
    std::string why;
    const auto list = ParseKeyList("enter,Right,F1,a,close,comma,f10,PgDn", why);
    ASSERT_TRUE(list) << why;
    EXPECT_EQ(*list, (std::vector<Key>{keys::Enter, keys::Right, keys::F(1), Key::Char('a'), keys::Close,
                                       Key::Char(','), keys::F(10), keys::PageDown}));
}

// ---- The program ------------------------------------------------------------------------

struct ToolRun {
    int status;
    std::string out, err;
};

// Runs drelmiks-plate with `args` from the working directory.
ToolRun RunTool(const std::string& args) {
    // The arguments go to the shell as they are, so a caller must put its own quotes around
    // characters the shell would act on, such as "&" or "#". The build folder is joined at compile
    // time and has to be a string literal. Each run overwrites the two output files of the run
    // before.
    const std::string command = DRELMIKS_BUILD_DIR "/drelmiks-plate " + args + " >tool-out.txt 2>tool-err.txt";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, from which the exit code must be taken out; -1 stands for
    // a run that did not end by exiting and so matches no expected status.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile("tool-out.txt"), ReadFile("tool-err.txt")};
}

TEST(PlateProgram, HelpListsEveryOptionOnStandardOutput) {
    ScopedWorkDir dir;
    const ToolRun run = RunTool("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, UsageText());
    // The line break and two spaces before the option and the space after it tie the match to the
    // start of a usage line, so a mention of the option within another line's text does not count.
    for (const char* option : {"--data DIR", "--lang nl|en|de", "--lysimeter 1-4", "--tube A|B|C|M", "--cor",
                               "--day DAY", "--to DAY", "--keys LIST", "--at ADDRESS", "--out PREFIX", "--csv", "--help",
                               "--version"})
        EXPECT_NE(run.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
}

TEST(PlateProgram, RefusesABadOptionWithStatus2AndItsReason) {
    ScopedWorkDir dir;
    const ToolRun run = RunTool("--tube X");
    EXPECT_EQ(run.status, 2);
    // A refused option is answered with the reason, a blank line and the full usage, all on
    // standard error.
    EXPECT_EQ(run.err, "drelmiks-plate: --tube takes A, B, C or M, not \"X\"\n\n" + UsageText());
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists("plate.png"));
}

// ---- On the sample data set ---------------------------------------------------------------

// A copy of the sample data set in the working directory.
class PlateSample : public testing::Test {
protected:
    // The working directory is a member and is therefore entered before SetUp runs, so the bare
    // names copied to below land in it.
    void SetUp() override {
        for (const char* name : {UNTVOCH0::NAAMVOBAL, UNTVOCH0::NAAMVOCHT}) {
            const fs::path from = fs::path(DRELMIKS_SAMPLE_DIR) / name;
            // A fatal failure here makes googletest skip the test body, so no case runs on half a
            // data set.
            ASSERT_TRUE(fs::exists(from)) << from << " is built with the sample data set";
            fs::copy_file(from, name);
        }
        // These copies keep the original bytes: tests change a copy and write it back, or cut the
        // expected fields out of them.
        daily_ = ReadFile(UNTVOCH0::NAAMVOBAL);
        profiles_ = ReadFile(UNTVOCH0::NAAMVOCHT);
    }

    // Records have a fixed size and are numbered from 0 with nothing between them, so record 2
    // starts at byte 2 * kDailyRecordSize.
    std::string Daily(int64_t record) const {
        return daily_.substr(std::size_t(record) * kDailyRecordSize, kDailyRecordSize);
    }
    std::string Profile(int64_t record) const {
        return profiles_.substr(std::size_t(record) * kProfileRecordSize, kProfileRecordSize);
    }
    // The tool's arguments that read this data set and write `name` beside it.
    std::string In(const std::string& name) const {
        return "--data " + dir_.path().string() + " --out " + (dir_.path() / name).string();
    }

    // Declared first, so it is built before the program context and destroyed after it: the
    // context lives wholly within the working directory.
    ScopedWorkDir dir_;
    std::string daily_, profiles_;
    ProgramContext program_{std::make_unique<HeadlessBackend>()};  // for the tool's pieces that read the data module
};

// Adds nothing to the fixture; it only gives these cases a suite name of their own.
class PlateDay : public PlateSample {};

struct DayCase {
    const char* text;
    int32_t record;
};

// A date counts as days from 1963-01-01. For 1968-02-29 that is 1461 to the start of 1967, 365 for
// that year, 31 for January and 28 more: 1885. The nine years to the end of 1971 have two leap
// days, so the last record is 9 x 365 + 2 - 1 = 3286.
TEST_F(PlateDay, ResolvesRecordNumbersAndDatesOfTheData) {
    program_.openData();
    for (const DayCase& c : {DayCase{"1967-01-01", 1461}, DayCase{"1963-01-01", 0}, DayCase{"1971-12-31", 3286},
                             DayCase{"1968-02-29", 1885}, DayCase{"1461", 1461}, DayCase{"0", 0}}) {
        std::string why;
        EXPECT_EQ(ResolveDay(c.text, why), std::optional<int32_t>(c.record)) << c.text << ": " << why;
    }
}

TEST_F(PlateDay, RefusesTextsThatAreNoDayOfTheData) {
    program_.openData();
    // The first two dates lie one day outside the data at either end. The others are dates no
    // calendar has, dates not written in full, or texts that are neither form.
    for (const char* text : {"1962-12-31", "1972-01-01", "1967-02-29", "1967-13-01", "1967-1-1", "67-01-01",
                             "1461x", "", "tomorrow"}) {
        std::string why;
        EXPECT_FALSE(ResolveDay(text, why).has_value()) << text;
        EXPECT_NE(why.find(text), std::string::npos) << why;
    }
}

TEST_F(PlateDay, RefusesADateWhoseRecordHoldsAnotherDay) {
    std::string shifted = daily_;
    // Field positions count from 1, hence the - 1. The new text must be as wide as the field, or
    // all later records would shift.
    shifted.replace(1461 * kDailyRecordSize + kDayOfMonth - 1, kDayOfMonthWidth, "02");
    // The file is rewritten before openData, so that ResolveDay meets the altered record.
    testing_support::WriteFile(UNTVOCH0::NAAMVOBAL, shifted);
    program_.openData();
    std::string why;
    EXPECT_FALSE(ResolveDay("1967-01-01", why).has_value());
    EXPECT_EQ(why, "record 1461 holds day \"02\", not day 1 of 1967-01-01");
    // Record 1462 still holds day 02, so one wrong record does not make its neighbour unusable.
    EXPECT_EQ(ResolveDay("1967-01-02", why), std::optional<int32_t>(1462)) << why;
}

// Record numbers are checked against the data like dates; at the edge of 32 bits the text still
// parses to its end, so the reason must be the range, not the shape.
TEST_F(PlateDay, RefusesRecordNumbersOutsideTheData) {
    program_.openData();
    // -1 and 3287 are the nearest numbers outside the data; 2147483647 is the largest that fits 32
    // bits, and those after it do not fit. The reason must repeat the number as typed, not a
    // wrapped or clipped one.
    for (const std::string text : {"-1", "3287", "2147483647", "2147483648", "-2147483649", "99999999999"}) {
        std::string why;
        EXPECT_FALSE(ResolveDay(text, why).has_value()) << text;
        EXPECT_EQ(why, "record " + text + " lies outside the daily records 0..3286");
    }
    std::string why;
    EXPECT_EQ(ResolveDay("3286", why), std::optional<int32_t>(3286)) << why;
}

// Without records even day 0 has nothing to refer to, and no range can be given, so the reason
// names the file as holding none.
TEST_F(PlateDay, FindsNoDayInAnEmptyDailyFile) {
    testing_support::WriteFile(UNTVOCH0::NAAMVOBAL, "");
    program_.openData();
    for (const std::string text : {"0", "1963-01-01"}) {
        std::string why;
        EXPECT_FALSE(ResolveDay(text, why).has_value()) << text;
        EXPECT_NE(why.find(text), std::string::npos) << why;
        EXPECT_NE(why.find("DRELMIKS.WN1 holds none"), std::string::npos) << why;
    }
}

// The picture of a PNG file, each pixel mapped back to its palette entry; a failure when the
// file is no 640 x 480 picture or holds a colour outside the palette.
testing::AssertionResult ReadPng(const fs::path& path, PaletteImage& picture) {
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return testing::AssertionFailure() << path << ": " << png.message;
    // Asking for RGB makes libpng expand a stored palette, so files with and without one are read
    // the same way.
    png.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(png));
    const bool read = png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr);
    // The size is checked only after the finishing call, which releases what libpng holds for the
    // picture. A return between the two calls would have to call png_image_free first.
    if (!read) return testing::AssertionFailure() << path << ": " << png.message;
    if (png.width != PaletteImage::kWidth || png.height != PaletteImage::kHeight)
        return testing::AssertionFailure() << path << " is " << png.width << " x " << png.height;
    for (int y = 0; y < PaletteImage::kHeight; ++y)
        for (int x = 0; x < PaletteImage::kWidth; ++x) {
            // Rows follow each other without padding at three bytes a pixel: pixel (2, 1) starts
            // at byte (640 + 2) * 3 = 1926.
            const png_byte* p = &rgb[std::size_t(y * PaletteImage::kWidth + x) * 3];
            const Rgb colour{p[0], p[1], p[2]};
            // The position of the colour in the palette is its entry; the first match counts if a
            // colour occurs twice.
            const auto entry = std::find(kPalette.begin(), kPalette.end(), colour);
            if (entry == kPalette.end())
                return testing::AssertionFailure() << path << ": (" << x << ", " << y << ") is no palette colour";
            picture.set(x, y, uint8_t(entry - kPalette.begin()));
        }
    return testing::AssertionSuccess();
}

class PlateExport : public PlateSample {};

TEST_F(PlateExport, TheFirstPlateInKeyModeAndInPlateModeIsTheViewersPictureAtThatKeyWait) {
    std::vector<PaletteImage> waits;
    {
        // The viewer runs in this process on a script of one key. It waits once before Enter and
        // once after it, then asks for a key the script does not have, which ends run() with
        // ScriptExhausted. The callback fills `waits` by reference, so that vector is declared
        // outside the block.
        ProgramContext program(std::make_unique<HeadlessBackend>(std::vector<Key>{keys::Enter}));
        HeadlessBackend& viewer = program.backendAs<HeadlessBackend>();
        viewer.onKeyWait([&waits](std::size_t, const PaletteImage& image) { waits.push_back(image); });
        EXPECT_THROW(program.run(), ScriptExhausted);
    }
    ASSERT_EQ(waits.size(), 2u);  // the language screen, then the first plate with its command bar

    ASSERT_EQ(RunTool(In("keys") + " --keys enter").status, 0);
    ASSERT_EQ(RunTool(In("plate")).status, 0);

    PaletteImage language, keyPlate, plate;
    ASSERT_TRUE(ReadPng("keys-000.png", language));
    ASSERT_TRUE(ReadPng("keys-001.png", keyPlate));
    ASSERT_TRUE(ReadPng("plate.png", plate));
    // One key gives two pictures, numbered from 000; a third would mean the tool went on past its
    // key list.
    EXPECT_FALSE(fs::exists("keys-002.png"));
    EXPECT_TRUE(ImagesMatch("plate-keys-000", language, waits[0]));
    EXPECT_TRUE(ImagesMatch("plate-keys-001", keyPlate, waits[1]));
    // The plate drawn without any keys must equal the one reached with Enter, command bar
    // included.
    EXPECT_TRUE(ImagesMatch("plate-default", plate, waits[1]));
}

TEST_F(PlateExport, AtFollowsTheLinkToThePictureOfTheKeysAReaderWouldType) {
    // English; lysimeter 2 (cell 13 from the exit cell 11); then 1967-03-01, 59 days after the
    // first plate's day: a month forward (cell 8), four weeks (cell 7), a day (cell 6).
    ASSERT_EQ(RunTool(In("keys") + " --keys right,enter,right,right,enter,left,left,left,left,left,enter,left,enter,"
                                   "enter,enter,enter,left,enter").status, 0);
    // The quotes keep the shell from ending the command at "&" or reading "#" as a comment. The
    // second address has a leading "#" and its parts in another order, and must lead to the same
    // plate.
    ASSERT_EQ(RunTool(In("link") + " --at 'lang=en&lysimeter=2&day=1967-03-01'").status, 0);
    ASSERT_EQ(RunTool(In("hash") + " --at '#lang=en&day=1967-03-01&lysimeter=2'").status, 0);
    PaletteImage typed, link, hash;
    // The list above has 18 keys, so the pictures run from 000, before the first key, to 018,
    // after the last.
    ASSERT_TRUE(ReadPng("keys-018.png", typed));
    EXPECT_FALSE(fs::exists("keys-019.png"));
    ASSERT_TRUE(ReadPng("link.png", link));
    ASSERT_TRUE(ReadPng("hash.png", hash));
    EXPECT_TRUE(ImagesMatch("plate-at", link, typed));
    EXPECT_TRUE(ImagesMatch("plate-at-hash", hash, typed));
}

TEST_F(PlateExport, AtRefusesABadPartWithStatus2TheReasonAndTheUsage) {
    const ToolRun run = RunTool(In("bad") + " --at 'tube=D'");
    EXPECT_EQ(run.status, 2);
    // A part that cannot be used is not passed over here: the remark that it was left out becomes
    // the reason for refusing the whole run.
    EXPECT_EQ(run.err, "drelmiks-plate: --at: tube=D: the tubes are A, B, C and M (the mean); left out\n\n" + UsageText());
    EXPECT_FALSE(fs::exists("bad.png"));
}

// The README's two pictures were drawn by the tool from the sample data set with the commands it
// gives. Drawn again, they must come out the same to the pixel: a reference for the whole
// language screen and a whole plate that the geometry's own names cannot move.
TEST_F(PlateExport, TheReadmePicturesAreDrawnAgainPixelForPixel) {
    // The first picture of key mode is taken before the key is used, so intro-000 is the language
    // screen itself.
    ASSERT_EQ(RunTool(In("intro") + " --keys enter").status, 0);
    ASSERT_EQ(RunTool(In("plate") + " --lang en --lysimeter 2 --day 1967-03-01").status, 0);
    const fs::path docs = fs::path(DRELMIKS_SOURCE_DIR) / "docs";
    PaletteImage intro, introReference, plate, plateReference;
    ASSERT_TRUE(ReadPng("intro-000.png", intro));
    ASSERT_TRUE(ReadPng(docs / "introduction.png", introReference));
    ASSERT_TRUE(ReadPng("plate.png", plate));
    ASSERT_TRUE(ReadPng(docs / "plate.png", plateReference));
    EXPECT_TRUE(ImagesMatch("readme-introduction", intro, introReference));
    EXPECT_TRUE(ImagesMatch("readme-plate", plate, plateReference));
}

// Windows of 93 days start at 1461, 1554 and 1647. The third reaches record 1739 and so covers
// 1700; a fourth would start at 1740, past the --to day, and must not be written.
TEST_F(PlateExport, ToWritesOnePictureForEachSuccessiveWindow) {
    ASSERT_EQ(RunTool(In("w") + " --day 1967-01-01 --to 1700").status, 0);

    PlateSession session(1);
    for (int n = 0; n < 3; ++n) {
        int32_t windowStart = 0;
        int16_t days = 0;
        // The view repeats the tool's defaults (lysimeter 3, tube 4, no correction), since the run
        // above names only the days.
        const PaletteImage expected = session.render(PlateView{1461 + 93 * n, 3, 4, false}, windowStart, days);
        EXPECT_EQ(windowStart, 1461 + 93 * n);
        PaletteImage exported;
        const std::string name = "w-00" + std::to_string(n);
        ASSERT_TRUE(ReadPng(name + ".png", exported));
        EXPECT_TRUE(ImagesMatch("plate-" + name, exported, expected));
    }
    EXPECT_FALSE(fs::exists("w-003.png"));
    // With --to the files carry a number after the prefix; the plain name is left for a single
    // plate.
    EXPECT_FALSE(fs::exists("w.png"));
}

// The pictures and CSV files in the working directory.
std::vector<std::string> WrittenFiles() {
    std::vector<std::string> names;
    // The iterator gives names in no fixed order, which does not matter while the result is only
    // compared with an empty list; sort it before comparing more. The data files and the tool's
    // captured output are left out by their extensions.
    for (const auto& entry : fs::directory_iterator("."))
        if (const std::string ext = entry.path().extension().string(); ext == ".png" || ext == ".csv")
            names.push_back(entry.path().filename().string());
    return names;
}

struct RefusedDays {
    const char* name;
    std::string args;
    std::string err;
};

// Gives a failing case a readable parameter; googletest would otherwise print the bytes of the
// structure.
void PrintTo(const RefusedDays& c, std::ostream* os) { *os << c.args; }

// PlateSample already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PlateDaysRefused : public PlateSample, public testing::WithParamInterface<RefusedDays> {};

TEST_P(PlateDaysRefused, WithStatus2AndTheReasonBeforeAnyFileIsWritten) {
    // --csv is asked for as well, so that a file of either kind written before the refusal would
    // show up.
    const ToolRun run = RunTool(In("p") + " --csv " + GetParam().args);
    EXPECT_EQ(run.status, 2);
    // A refused day gets the reason alone, without the usage that follows a refused option.
    EXPECT_EQ(run.err, "drelmiks-plate: " + GetParam().err + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(WrittenFiles(), std::vector<std::string>{});
}

const std::string kRecords = " lies outside the daily records 0..3286";

// In the case with --to 3287, the first day 3194 is valid, so only the second can be at fault. A
// date past the end is reported with the record it works out to. Days are compared as records,
// whichever way they were typed: 1967-01-01 is 1461 and so lies before 2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlateDaysRefused,
    testing::Values(
        // 93 days on from here no longer fits 32 bits.
        RefusedDays{"DayAtTheEndOfInt32", "--day 2147483600", "--day: record 2147483600" + kRecords},
        RefusedDays{"DayNegative", "--day -1", "--day: record -1" + kRecords},
        RefusedDays{"DayPastTheLastRecord", "--day 3287", "--day: record 3287" + kRecords},
        RefusedDays{"ToPastTheLastRecord", "--day 3194 --to 3287", "--to: record 3287" + kRecords},
        RefusedDays{"DayBeyondInt32", "--day 99999999999", "--day: record 99999999999" + kRecords},
        RefusedDays{"DateAfterTheData", "--day 1972-01-01", "--day: 1972-01-01 (record 3287)" + kRecords},
        RefusedDays{"ToBeforeDay", "--day 2000 --to 1967-01-01", "--to 1967-01-01 lies before --day 2000"}),
    [](const auto& info) { return std::string(info.param.name); });

// The last record is a valid --day although no full window starts there: the window start rule
// pulls the plate back to the last full window, as the viewer does.
TEST_F(PlateExport, TheLastRecordShowsTheLastFullWindow) {
    // The window includes its first day, so with 93 days the last full one starts at 3286 - 92 =
    // 3194.
    const int32_t lastFull = 3286 - (kWindowDays - 1);
    ASSERT_EQ(RunTool(In("full") + " --day " + std::to_string(lastFull)).status, 0);
    ASSERT_EQ(RunTool(In("last") + " --day 3286").status, 0);

    PlateSession session(1);
    int32_t windowStart = 0;
    int16_t days = 0;
    // Both exported files are compared with this one picture, so they must also equal each other.
    const PaletteImage expected = session.render(PlateView{lastFull, 3, 4, false}, windowStart, days);
    EXPECT_EQ(windowStart, lastFull);
    EXPECT_EQ(days, kWindowDays);
    for (const char* name : {"full", "last"}) {
        PaletteImage exported;
        ASSERT_TRUE(ReadPng(std::string(name) + ".png", exported));
        EXPECT_TRUE(ImagesMatch(std::string("plate-") + name + "-window", exported, expected));
    }
}

// ---- The days as CSV --------------------------------------------------------------------

// One line of CSV: fields split at commas outside quotes, quotes removed, doubled quotes single.
std::vector<std::string> CsvFields(const std::string& line) {
    // Starts with one empty field, so an empty line gives one field and a line with n separating
    // commas gives n + 1. For example, "a""b,",x gives a"b, and x.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // This test has to come before the one for a single quote: taken one by one, the two
        // quotes would switch quoting off and on again and the character would be lost.
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            fields.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// A right-aligned integer field of the sample data; blanks read as 0.
int Number(const std::string& field) {
    // std::stoi throws on a text without digits, so a blank field is caught first; "  42" is read
    // from its third character and gives 42.
    const std::size_t digits = field.find_first_not_of(' ');
    return digits == std::string::npos ? 0 : std::stoi(field.substr(digits));
}

class PlateCsv : public PlateSample {};

TEST_F(PlateCsv, HoldsTheWindowsDaysWithTheRecordFieldsInMillimetresAndTheMeanProfileOnSamplingDays) {
    ASSERT_EQ(RunTool(In("p") + " --csv").status, 0);
    std::istringstream csv(ReadFile("p.csv"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(csv, line);) lines.push_back(line);
    // The header line and one line for each of the 93 days.
    ASSERT_EQ(lines.size(), 94u);
    EXPECT_EQ(lines[0].rfind("record,month,day,weekday,precipitation_mm,drain_mm,free_water_cm,moisture_0cm,", 0), 0u);
    EXPECT_EQ(CsvFields(lines[0]).back(), "moisture_240cm");

    // The position in the daily record from which this lysimeter's own fields are reached by their
    // offsets.
    const int pos = LysimeterPos(3);
    int samplingDays = 0, unobservedDays = 0;
    for (int i = 0; i < 93; ++i) {
        const int64_t record = 1461 + i;
        const std::string day = Daily(record);
        // Takes positions that count from 1, as the field constants do.
        auto cut = [&day](int at, int width) { return day.substr(std::size_t(at - 1), std::size_t(width)); };
        const std::vector<std::string> f = CsvFields(lines[std::size_t(i) + 1]);
        ASSERT_EQ(f.size(), 7u + kReadings) << lines[std::size_t(i) + 1];
        SCOPED_TRACE("record " + std::to_string(record));
        EXPECT_EQ(f[0], std::to_string(record));
        EXPECT_EQ(f[1], cut(kMonthLabel, kMonthLabelWidth));
        EXPECT_EQ(f[2], cut(kDayOfMonth, kDayOfMonthWidth));
        EXPECT_EQ(f[3], cut(kWeekday, kWeekdayWidth));
        // The record holds whole numbers: precipitation in tenths of a millimetre, drain in
        // hundredths. A stored 423 is 42.3 mm as precipitation and 4.23 mm as drain.
        EXPECT_DOUBLE_EQ(std::stod(f[4]), Number(cut(kPrecipitation, kPrecipitationWidth)) / 10.0);
        EXPECT_DOUBLE_EQ(std::stod(f[5]), Number(cut(pos + kDrainOffset, kDrainWidth)) / 100.0);
        // A 9 in the flag marks a day without an observed level. Its cell stays empty, as a number
        // there would pass for a reading.
        if (day[std::size_t(pos + kLevelFlagOffset - 1)] == '9') {
            ++unobservedDays;
            EXPECT_EQ(f[6], "");
        } else {
            EXPECT_EQ(f[6], std::to_string(Number(cut(pos + kLevelOffset, kLevelWidth)) - kContainerBottomLevel));
        }
        const std::string pointer = cut(pos + kPointerOffset, kPointerWidth);
        for (int k = 0; k < kReadings; ++k) {
            const std::string& reading = f[std::size_t(7 + k)];
            // Blanks in the pointer mean that no profile was taken that day, so all depths are
            // empty. The literal has to be as wide as the field, or no day would match.
            if (pointer == "     ") {
                EXPECT_EQ(reading, "") << "depth " << k;
                continue;
            }
            // The mean of the lysimeter's three tubes: all readings over those above 0.
            double sum = 0;
            int counted = 0;
            for (int tube = 0; tube < TubeCount(3); ++tube) {
                // The pointer is the record number of the first tube's profile; the other tubes
                // follow in the next records.
                const int value = Number(Profile(Number(pointer) + tube).substr(std::size_t(ReadingPos(k) - 1), kReadingWidth));
                sum += value;
                if (value > 0) ++counted;
            }
            // Readings of 30, 0 and 36 give 66 / 2 = 33, as the 0 is not counted. With no reading
            // above 0 the cell is empty, which also avoids a division by zero.
            if (counted == 0) {
                EXPECT_EQ(reading, "") << "depth " << k;
            } else {
                ASSERT_NE(reading, "") << "depth " << k;
                EXPECT_NEAR(std::stod(reading), sum / counted, 1e-6) << "depth " << k;
            }
        }
        if (pointer != "     ") ++samplingDays;
    }
    // These minimums make sure that the sample window really holds days of both special kinds;
    // without them their branches could go untested unnoticed.
    EXPECT_GE(samplingDays, 3);
    EXPECT_GE(unobservedDays, 20);
}

// Whether `text` is well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF.
bool IsUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        // char may be signed, so bytes are turned into unsigned values before they are compared or
        // shifted.
        const auto byte = [&](std::size_t k) { return uint8_t(text[k]); };
        const uint8_t lead = byte(i);
        // 80 to BF can only continue a character, C0 and C1 could only start overlong forms, and
        // F5 and above would pass U+10FFFF, so all of these get length 0.
        const int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                           : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (length == 0 || i + std::size_t(length) > text.size()) return false;
        // The mask keeps the lead byte's payload: 1F for two bytes, 0F for three, 07 for four. E2
        // 82 AC thus gives 2, then 82, then 20AC in hexadecimal.
        uint32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            if ((byte(i + std::size_t(k)) & 0xC0) != 0x80) return false;
            c = c << 6 | (byte(i + std::size_t(k)) & 0x3F);
        }
        // Two-byte forms need no check here, because a lead of at least C2 already gives 80 or
        // more.
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += std::size_t(length);
    }
    return true;
}

// The records are Windows-1252 and may hold any byte. Their text fields come out as UTF-8, each
// byte that is no printable character there as \xHH and a backslash as \\; no byte cuts a row.
TEST_F(PlateCsv, TextFieldsAreEscapedUtf8AndEveryRowKeepsItsColumns) {
    struct TextCase {
        std::string label, day, weekday;           // the record's bytes
        std::string labelCell, dayCell, weekdayCell;  // their cells, unquoted
    };
    // Each text fills its field exactly, 4 bytes for the label and 2 for the others, so the
    // records keep their places. Texts with zero bytes need an explicit length, since a literal
    // would end at the first one. In the third case byte 80 is the euro sign and becomes three
    // UTF-8 bytes, while 81 has no character in Windows-1252 and comes out as \x81.
    const std::vector<TextCase> cases = {
        {std::string("A\0B\0", 4), std::string("\0\0", 2), "MA", "A\\x00B\\x00", "\\x00\\x00", "MA"},
        {"\xE9t\xE9 ", "01", "\xC4\xD6", "\xC3\xA9t\xC3\xA9 ", "01", "\xC3\x84\xC3\x96"},
        {"\x80\x81\x9F\xFF", "\x8D\x8F", "\x90\x9D", "\xE2\x82\xAC\\x81\xC5\xB8\xC3\xBF", "\\x8D\\x8F", "\\x90\\x9D"},
        {"a\"b,", "\",", "\"\"", "a\"b,", "\",", "\"\""},
        {"\\\x7F\n\r", "\t\x1F", "\xA0\x7E", "\\\\\\x7F\\x0A\\x0D", "\\x09\\x1F", "\xC2\xA0~"},
    };
    const int64_t first = 1461;  // the first day of the tool's default plate
    std::string daily = daily_;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The start of the record counts from 0 and the field positions from 1, hence the - 1 in
        // each replacement.
        const std::size_t at = std::size_t(first + int64_t(i)) * kDailyRecordSize;
        daily.replace(at + kMonthLabel - 1, kMonthLabelWidth, cases[i].label);
        daily.replace(at + kDayOfMonth - 1, kDayOfMonthWidth, cases[i].day);
        daily.replace(at + kWeekday - 1, kWeekdayWidth, cases[i].weekday);
    }
    testing_support::WriteFile(UNTVOCH0::NAAMVOBAL, daily);

    ASSERT_EQ(RunTool(In("p") + " --csv").status, 0);
    const std::string csv = ReadFile("p.csv");
    EXPECT_TRUE(IsUtf8(csv));
    std::istringstream lines(csv);
    std::vector<std::vector<std::string>> rows;
    // Splitting at plain line breaks is deliberate: a line feed from a record that reached the
    // file unescaped would cut its row and upset the counts below.
    for (std::string line; std::getline(lines, line);) {
        rows.push_back(CsvFields(line));
        EXPECT_EQ(rows.back().size(), 7u + kReadings) << "line " << rows.size() << ": " << line;
    }
    // Fatal, because the loop below reads rows 1 to 5 without checking that they exist.
    ASSERT_EQ(rows.size(), 1u + kWindowDays);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::vector<std::string>& row = rows[i + 1];
        SCOPED_TRACE("record " + std::to_string(first + int64_t(i)));
        EXPECT_EQ(row[0], std::to_string(first + int64_t(i)));
        EXPECT_EQ(row[1], cases[i].labelCell);
        EXPECT_EQ(row[2], cases[i].dayCell);
        EXPECT_EQ(row[3], cases[i].weekdayCell);
    }
}

}  // namespace
