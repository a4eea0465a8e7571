// The viewer's command line: what each accepted form sets, and that every bad form is refused
// with a reason naming the problem.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace {

using Args = std::vector<std::string>;

// Options that a case does not name in wanted keep the defaults of ViewerOptions, so each case
// also checks that the parser left those alone.
struct Accepted {
    Args args;
    ViewerOptions wanted;
};

// Every field is compared for every case, so an option that sets a second field by mistake fails
// here too.
TEST(ViewerCommandLine, AcceptedFormsSetTheirOptions) {
    const std::vector<Accepted> cases = {
        {{}, {}},
        {{"--data", "some dir"}, {.dataDir = "some dir"}},
        {{"--data=/x/y"}, {.dataDir = "/x/y"}},
        {{"--data", "--scale"}, {.dataDir = "--scale"}},  // a value is taken as it stands
        {{"--scale", "1"}, {.window = {.scale = 1}}},
        {{"--scale=4"}, {.window = {.scale = 4}}},
        {{"--scale", "3", "--data", "d"}, {.dataDir = "d", .window = {.scale = 3}}},
        {{"--fullscreen", "--data", "d"}, {.dataDir = "d", .window = {.fullscreen = true}}},
        {{"--help"}, {.help = true}},
        {{"-h"}, {.help = true}},
        {{"--version"}, {.version = true}},
    };
    for (const Accepted& c : cases) {
        // A fresh string for each case keeps one case's message from showing up in the failure
        // text of the next.
        std::string why;
        const auto options = ParseViewerOptions(c.args, why);
        const std::string shown = ::testing::PrintToString(c.args);
        // This has to be an ASSERT: the lines below read through the optional, which is undefined
        // when it is empty. A refused form therefore ends the test, and the cases after it do not
        // run.
        ASSERT_TRUE(options.has_value()) << shown << ": " << why;
        EXPECT_EQ(options->dataDir, c.wanted.dataDir) << shown;
        EXPECT_EQ(options->window.scale, c.wanted.window.scale) << shown;
        EXPECT_EQ(options->window.fullscreen, c.wanted.window.fullscreen) << shown;
        EXPECT_EQ(options->help, c.wanted.help) << shown;
        EXPECT_EQ(options->version, c.wanted.version) << shown;
    }
}

// Only a fragment of the message is held, so the wording around it can change without touching the
// table.
struct Refused {
    Args args;
    std::string reason;  // part of the message
};

TEST(ViewerCommandLine, BadFormsAreRefusedWithTheirReason) {
    // The number of twenty nines is larger than a 64-bit integer can hold (about 1.8e19), so it
    // covers overflow as well as range. A scale of 1 together with --fullscreen is refused like 2
    // and 3: what counts is that both options were given, not the value. "--help" with "-h" counts
    // as one option given twice, reported under its long name.
    const std::vector<Refused> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-s", "2"}, "unknown option -s"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--scale"}, "--scale needs a value"},
        {{"--data"}, "--data needs a value"},
        {{"--data="}, "not an empty name"},
        {{"--scale", "0"}, "from 1 to 4, not \"0\""},
        {{"--scale", "5"}, "not \"5\""},
        {{"--scale", "-1"}, "not \"-1\""},
        {{"--scale", "2x"}, "not \"2x\""},
        {{"--scale", " 2"}, "not \" 2\""},
        {{"--scale="}, "not \"\""},
        {{"--scale", "99999999999999999999"}, "from 1 to 4"},
        {{"--fullscreen=yes"}, "--fullscreen takes no value"},
        {{"--scale", "2", "--scale", "2"}, "--scale is given twice"},
        {{"--help", "-h"}, "--help is given twice"},
        {{"--scale", "2", "--fullscreen"}, "exclude each other"},
        {{"--fullscreen", "--scale=3"}, "exclude each other"},
        {{"--scale", "1", "--fullscreen"}, "exclude each other"},
    };
    for (const Refused& c : cases) {
        std::string why;
        const auto options = ParseViewerOptions(c.args, why);
        const std::string shown = ::testing::PrintToString(c.args);
        EXPECT_FALSE(options.has_value()) << shown;
        // The fragment may stand anywhere in the message. Both checks are EXPECTs, so one run
        // lists every failing case, with its arguments and the message it gave.
        EXPECT_NE(why.find(c.reason), std::string::npos) << shown << " gave: " << why;
    }
}

}  // namespace
