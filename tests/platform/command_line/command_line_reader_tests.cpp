// The command-line rules every program shares, and the start they give a program: what each
// accepted form gives, that every refused form names its problem, and what the user is told.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "command_line_reader.h"
#include "program_start.h"

namespace {

using Args = std::vector<std::string>;
using Options = std::vector<std::pair<std::string, std::string>>;

// The second field says whether the option takes a value. Help and version are not listed, yet the
// cases below accept "--help", "-h" and "--version", so the reader must know these by itself.
constexpr OptionRule kRules[] = {{"--data", true}, {"--out", true}, {"--csv", false}};

// One accepted command line and all that the reader must give back for it. Options stand in the
// order they were given, and an option without a value is paired with "".
struct Accepted {
    Args args;
    // How many plain arguments the line may hold; one more is refused, as {"a", "b"} with 1 shows
    // in the refused forms.
    std::size_t maxArguments;
    Options options;
    Args arguments;
    bool help = false;
    bool version = false;
};

TEST(CommandLineReader, AcceptedFormsGiveTheirOptionsAndArguments) {
    const std::vector<Accepted> cases = {
        {{}, 0, {}, {}},
        {{"--data", "d"}, 0, {{"--data", "d"}}, {}},
        {{"--data=d"}, 0, {{"--data", "d"}}, {}},
        {{"--data="}, 0, {{"--data", ""}}, {}},                   // an empty value is the program's to judge
        {{"--out=a=b"}, 0, {{"--out", "a=b"}}, {}},               // the first "=" ends the name
        {{"--data", "--csv"}, 0, {{"--data", "--csv"}}, {}},      // a value is taken as it stands
        {{"--csv", "--out", "o", "--data=d"}, 0, {{"--csv", ""}, {"--out", "o"}, {"--data", "d"}}, {}},
        {{"dir"}, 1, {}, {"dir"}},
        {{"a", "--csv", "b"}, 2, {{"--csv", ""}}, {"a", "b"}},
        {{"--help"}, 0, {}, {}, true},
        {{"-h", "--data", "d"}, 0, {{"--data", "d"}}, {}, true},
        {{"--version"}, 0, {}, {}, false, true},
        {{"--help", "--version"}, 0, {}, {}, true, true},
    };
    for (const Accepted& c : cases) {
        std::string why;
        const auto line = ReadCommandLine(c.args, kRules, c.maxArguments, why);
        const std::string shown = ::testing::PrintToString(c.args);
        // Stops the test here, because the lines below dereference the result.
        ASSERT_TRUE(line.has_value()) << shown << ": " << why;
        EXPECT_EQ(line->options, c.options) << shown;
        EXPECT_EQ(line->arguments, c.arguments) << shown;
        EXPECT_EQ(line->help, c.help) << shown;
        EXPECT_EQ(line->version, c.version) << shown;
        // Looks each option up by name as well. This works because no accepted row repeats an
        // option, so a name stands for one value.
        for (const auto& [name, value] : c.options) {
            // An absent option has a null value pointer, so its presence is asserted before the
            // value is dereferenced.
            ASSERT_TRUE(line->has(name)) << shown << " " << name;
            EXPECT_EQ(*line->value(name), value) << shown << " " << name;
        }
    }
}

TEST(CommandLineReader, AnOptionNotGivenHasNoValue) {
    std::string why;
    const auto line = ReadCommandLine({"--csv"}, kRules, 0, why);
    ASSERT_TRUE(line.has_value()) << why;
    EXPECT_FALSE(line->has("--data"));
    // Null means "not given", which differs from an option given as "--data=": that one has a
    // value, the empty string.
    EXPECT_EQ(line->value("--data"), nullptr);
    EXPECT_TRUE(line->has("--csv"));
}

// A command line that must be refused, with the argument limit it is read under.
struct Refused {
    Args args;
    std::size_t maxArguments;
    std::string why;  // the whole reason
};

TEST(CommandLineReader, RefusedFormsNameTheirProblem) {
    const std::vector<Refused> cases = {
        {{"--bogus"}, 0, "unknown option --bogus"},
        {{"--bogus=1"}, 0, "unknown option --bogus"},
        {{"-d", "x"}, 0, "unknown option -d"},
        {{"-"}, 1, "unknown option -"},
        {{"--Data", "x"}, 0, "unknown option --Data"},  // names are exact
        {{"stray"}, 0, "unexpected argument \"stray\""},
        {{"a", "b"}, 1, "unexpected argument \"b\""},
        {{"--data"}, 0, "--data needs a value"},
        {{"--csv", "--out"}, 0, "--out needs a value"},
        {{"--csv=yes"}, 0, "--csv takes no value"},
        {{"--help=1"}, 0, "--help takes no value"},
        {{"--version="}, 0, "--version takes no value"},
        {{"--data", "a", "--data", "a"}, 0, "--data is given twice"},
        {{"--data=a", "--data", "b"}, 0, "--data is given twice"},
        {{"--csv", "--csv"}, 0, "--csv is given twice"},
        {{"-h", "--help"}, 0, "--help is given twice"},
        {{"--version", "--version"}, 0, "--version is given twice"},
    };
    for (const Refused& c : cases) {
        std::string why;
        const auto line = ReadCommandLine(c.args, kRules, c.maxArguments, why);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_FALSE(line.has_value()) << shown;
        // The text is compared in full, so a change to the reader's wording must be made in the
        // table too.
        EXPECT_EQ(why, c.why) << shown;
    }
}

// ---- The data folder ------------------------------------------------------------------------

struct DataFolderCase {
    Args args;
    // Where the folder may come from: kOption takes it from --data alone, kOptionOrAlone also from
    // a plain argument. So "d" gives no folder under the first and "d" under the second.
    DataFolderForm form;
    std::optional<std::string> folder;  // when taken
    std::string why;                    // when refused: the whole reason
};

TEST(CommandLineReader, TheDataFolderIsTakenAndRefusedInTheSameWordsForEveryProgram) {
    constexpr OptionRule rules[] = {kDataOption};
    const std::string empty = "--data needs a folder, not an empty name";
    const std::vector<DataFolderCase> cases = {
        {{}, DataFolderForm::kOption, std::nullopt, ""},
        {{"--data", "d"}, DataFolderForm::kOption, "d", ""},
        {{"--data=-x"}, DataFolderForm::kOption, "-x", ""},
        {{"--data="}, DataFolderForm::kOption, std::nullopt, empty},
        {{"--data", ""}, DataFolderForm::kOption, std::nullopt, empty},
        {{"d"}, DataFolderForm::kOption, std::nullopt, ""},  // an argument is the program's own
        {{}, DataFolderForm::kOptionOrAlone, std::nullopt, ""},
        {{"d"}, DataFolderForm::kOptionOrAlone, "d", ""},
        {{"--data=d"}, DataFolderForm::kOptionOrAlone, "d", ""},
        {{""}, DataFolderForm::kOptionOrAlone, std::nullopt, empty},
        {{"--data="}, DataFolderForm::kOptionOrAlone, std::nullopt, empty},
        {{"--data", "d", "e"}, DataFolderForm::kOptionOrAlone, std::nullopt,
         "the folder is given twice: with --data and as \"e\""},
    };
    for (const DataFolderCase& c : cases) {
        std::string why;
        // Every row may have one plain argument, whatever its form. A stray "d" or "e" therefore
        // passes the reader, and ReadDataFolder decides what it means.
        const auto line = ReadCommandLine(c.args, rules, 1, why);
        const std::string shown = ::testing::PrintToString(c.args);
        ASSERT_TRUE(line.has_value()) << shown << ": " << why;
        // Starts with a wrong value on purpose. A row that is taken without a folder expects
        // nullopt, so it fails if ReadDataFolder leaves the old value standing.
        std::optional<std::string> folder = "left over";
        const bool taken = ReadDataFolder(*line, c.form, folder, why);
        // An empty reason in the row means that the line is taken.
        EXPECT_EQ(taken, c.why.empty()) << shown << ": " << why;
        // The folder is compared just for lines that are taken; after a refusal its content is
        // left open.
        if (taken) EXPECT_EQ(folder, c.folder) << shown;
        else EXPECT_EQ(why, c.why) << shown;
    }
}

// ---- The start of a program ----------------------------------------------------------------

struct Told {
    std::string text;
    bool problem = false;
    // Counts the calls, since the texts are joined: a message told in two pieces would otherwise
    // look the same as one told whole.
    int times = 0;
};
// Shared between Remember and the test, because Remember is a plain function with no state of its
// own. It must be cleared before each case.
Told told;

void Remember(const std::string& text, bool problem) {
    told.text += text;
    told.problem = problem;
    ++told.times;
}

struct ToyOptions {
    std::string out;
    bool help = false;
    bool version = false;
};

// Follows the order a program's parser needs: the shared rules first, then the program's own check
// of the values. Either refusal leaves its reason in `why` and returns nullopt.
std::optional<ToyOptions> ParseToy(const std::vector<std::string>& args, std::string& why) {
    static constexpr OptionRule rules[] = {{"--out", true}};
    const auto line = ReadCommandLine(args, rules, 0, why);
    if (!line) return std::nullopt;
    ToyOptions options;
    options.help = line->help;
    options.version = line->version;
    // Null when --out was not given, which leaves the name empty and is no problem. The reader
    // lets "--out=" through with an empty value, so that form is refused here.
    if (const std::string* out = line->value("--out")) {
        if (out->empty()) {
            why = "--out needs a name";
            return std::nullopt;
        }
        options.out = *out;
    }
    return options;
}

const ProgramTexts kToy{"toy", "usage: toy [--out NAME]\n", "A program for the tests"};

struct Start {
    Args args;
    // When set, the program is to end with this status: 0 after help or version, kUsageStatus
    // after a refusal.
    std::optional<int> status;  // nullopt: the run goes on
    std::string text;           // all that the user is told
    bool problem = false;
};

TEST(ProgramStart, TellsHelpVersionOrTheRefusalAndGivesTheStatus) {
    // Taken from the function itself, so these cases check when the version is told; its wording
    // has a test of its own below.
    const std::string version = VersionText(kToy);
    const std::vector<Start> cases = {
        {{"--out", "x"}, std::nullopt, ""},
        {{}, std::nullopt, ""},
        {{"--help"}, 0, kToy.usage},
        {{"-h", "--out=x"}, 0, kToy.usage},
        {{"--version"}, 0, version},
        {{"--help", "--version"}, 0, kToy.usage},
        {{"--out"}, kUsageStatus, "toy: --out needs a value\n\n" + kToy.usage, true},
        {{"--out="}, kUsageStatus, "toy: --out needs a name\n\n" + kToy.usage, true},
        // A refusal comes first, whatever else is asked for.
        {{"--help", "--bogus"}, kUsageStatus, "toy: unknown option --bogus\n\n" + kToy.usage, true},
        {{"--version", "x"}, kUsageStatus, "toy: unexpected argument \"x\"\n\n" + kToy.usage, true},
    };
    for (const Start& c : cases) {
        // Remember appends and counts, so what an earlier case was told would otherwise spoil this
        // one.
        told = {};
        const auto start = ReadProgramOptions<ToyOptions>(kToy, c.args, ParseToy, Remember);
        const std::string shown = ::testing::PrintToString(c.args);
        // The result holds either an exit status or the parsed options; the pointer is null when
        // it holds the options.
        const int* status = std::get_if<int>(&start);
        EXPECT_EQ(status ? std::optional<int>(*status) : std::nullopt, c.status) << shown;
        EXPECT_EQ(told.text, c.text) << shown;
        // Whatever is told comes in a single call, and a run that goes on tells nothing.
        EXPECT_EQ(told.times, c.text.empty() ? 0 : 1) << shown;
        EXPECT_EQ(told.problem, c.problem) << shown;
        // std::get would throw if the result held a status. The two rows that get here are the
        // empty line, with no name, and "--out x".
        if (!status) {
            EXPECT_EQ(std::get<ToyOptions>(start).out, c.args.empty() ? "" : "x") << shown;
        }
    }
}

TEST(ProgramStart, TheVersionIsTheProjectsUnderTheProgramsName) {
    // The literals are joined at compile time, so DRELMIKS_VERSION has to be a string literal
    // itself.
    EXPECT_EQ(VersionText(kToy), "toy " DRELMIKS_VERSION "\nA program for the tests\n");
}

}  // namespace
