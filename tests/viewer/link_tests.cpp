// A link to a plate: its address read part by part with its problems, and a whole run that
// follows it by the program's own keys to the picture a reader typing them would see.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ProgramContext.h"
#include "UNTVOCH0.h"
#include "files.h"
#include "headless.h"
#include "image_compare.h"
#include "plate_link.h"

namespace shell_tests {
namespace {

using namespace keys;
using testing_support::ImagesMatch;

// ---- Reading an address -----------------------------------------------------------------

TEST(PlateLinkAddress, ReadsEveryPartWithOrWithoutTheHash) {
    for (const char* address : {"lang=de&lysimeter=2&tube=B&cor=1&day=1967-03-01",
                                "#day=1967-03-01&cor=1&tube=B&lysimeter=2&lang=de"}) {
        const ReadLink read = ReadPlateLink(address);
        EXPECT_TRUE(read.problems.empty()) << address;
        EXPECT_EQ(read.link.language, 3);
        EXPECT_EQ(read.link.lysimeter, 2);
        EXPECT_EQ(read.link.tube, 2);
        EXPECT_EQ(read.link.correction, true);
        EXPECT_EQ(read.link.firstDay, 4 * 365 + 1 + 31 + 28);  // 1963 to 1966 hold one leap day
    }
}

TEST(PlateLinkAddress, LeavesOutPartsNotGiven) {
    for (const char* address : {"", "#", "lang=en&", "&&lang=en"}) {
        const ReadLink read = ReadPlateLink(address);
        EXPECT_TRUE(read.problems.empty()) << address;
        EXPECT_FALSE(read.link.lysimeter || read.link.tube || read.link.correction || read.link.firstDay) << address;
    }
}

struct BadAddress {
    const char* name;
    const char* address;
    std::vector<std::string> problems;
    std::optional<int16_t> tube = 3;  // tube=C, a good part, unless a bad tube came first
};

class PlateLinkProblems : public testing::TestWithParam<BadAddress> {};

TEST_P(PlateLinkProblems, NameEachBadPartAndKeepTheGoodOnes) {
    const BadAddress& c = GetParam();
    const ReadLink read = ReadPlateLink(c.address);
    EXPECT_EQ(read.problems, c.problems);
    EXPECT_EQ(read.link.tube, c.tube);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, PlateLinkProblems,
    testing::Values(
        BadAddress{"Language", "lang=fr&tube=C", {"lang=fr: the languages are nl, en and de; left out"}},
        BadAddress{"LysimeterTooHigh", "tube=C&lysimeter=7", {"lysimeter=7: the lysimeters are 1 to 4; left out"}},
        BadAddress{"LysimeterZero", "lysimeter=0&tube=C", {"lysimeter=0: the lysimeters are 1 to 4; left out"}},
        BadAddress{"TubeLowerCase", "tube=C&tube=c", {"tube=c: given before; left out"}},
        BadAddress{"TubeThenAgain", "tube=D&tube=C",
                   {"tube=D: the tubes are A, B, C and M (the mean); left out", "tube=C: given before; left out"},
                   std::nullopt},
        BadAddress{"Correction", "cor=yes&tube=C", {"cor=yes: the correction is 0 (off) or 1 (on); left out"}},
        BadAddress{"NoSuchDate", "day=1967-02-29&tube=C", {"day=1967-02-29: a day is a date YYYY-MM-DD; left out"}},
        BadAddress{"ShortYear", "day=67-03-01&tube=C", {"day=67-03-01: a day is a date YYYY-MM-DD; left out"}},
        BadAddress{"BeforeTheRecords", "day=1962-12-31&tube=C",
                   {"day=1962-12-31: the records start on 1963-01-01; left out"}},
        BadAddress{"UnknownPart", "tube=C&zoom=2",
                   {"zoom=2: unknown part (lang, lysimeter, tube, cor, day); left out"}},
        BadAddress{"NoValue", "lysimeter&tube=C", {"lysimeter: not key=value; left out"}},
        BadAddress{"Several", "lang=xx&tube=C&cor=2",
                   {"lang=xx: the languages are nl, en and de; left out",
                    "cor=2: the correction is 0 (off) or 1 (on); left out"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Following a link -------------------------------------------------------------------

class SampleData : public testing::Test {
protected:
    testing_support::SampleWorkDir dir_;
};

struct Arrival {
    PaletteImage picture;  // at the last key wait, when nothing is left to follow or type
    BarWait wait;          // the bar that waited there
    int32_t lastRecord = 0;
};

// A whole run that follows `address` (if any) and then types `keys`, to its last key wait.
Arrival Arrive(const char* address, const std::vector<Key>& keys = {}) {
    ProgramContext program(std::make_unique<HeadlessBackend>(keys));
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    if (address) program.follow(ReadPlateLink(address).link);
    Arrival arrival;
    backend.onKeyWait([&](std::size_t, const PaletteImage& image) {
        arrival.picture = image;
        arrival.wait = program.state.waiting;
    });
    EXPECT_THROW(program.run(), ScriptExhausted);
    arrival.lastRecord = program.state.data.XRECNR;
    return arrival;
}

// The keys of a reader who confirms `language`, then the command cells in turn, moving the
// highlight from where it stands (the bar opens on cell 11).
std::vector<Key> ReaderKeys(int language, const std::vector<int>& cells) {
    std::vector<Key> keys(std::size_t(language - 1), Right);
    keys.push_back(Enter);
    int at = 11;
    for (int cell : cells) {
        for (; at < cell; ++at) keys.push_back(Right);
        for (; at > cell; --at) keys.push_back(Left);
        keys.push_back(Enter);
    }
    return keys;
}

struct LinkCase {
    const char* name;
    const char* address;
    int language;
    std::vector<int> cells;
};

class LinkFollowed : public SampleData, public testing::WithParamInterface<LinkCase> {};

TEST_P(LinkFollowed, EndsOnThePictureOfTheKeysAReaderWouldType) {
    const LinkCase& c = GetParam();
    const Arrival followed = Arrive(c.address);
    const Arrival typed = Arrive(nullptr, ReaderKeys(c.language, c.cells));
    EXPECT_TRUE(ImagesMatch(std::string("link-") + c.name, followed.picture, typed.picture));
    EXPECT_EQ(followed.wait.bar, WaitingBar::Command);
    EXPECT_EQ(followed.wait.cell, typed.wait.cell);
}

// Steps: cells 1 to 5 go back 365, 91, 30, 7, 1 days, cells 10 to 6 forward; 12 to 15 are the
// lysimeters, 16 COR, 17 to 20 the tubes. The first plate starts on 1967-01-01.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkFollowed,
    testing::Values(
        LinkCase{"Nothing", "", 1, {}},
        LinkCase{"GermanOnly", "#lang=de", 3, {}},
        LinkCase{"StartValuesSpelledOut", "lang=nl&lysimeter=3&tube=M&cor=0&day=1967-01-01", 1, {}},
        LinkCase{"EnglishLysimeter2March", "lang=en&lysimeter=2&tube=M&cor=0&day=1967-03-01", 2,
                 {13, 8, 7, 7, 7, 7, 6}},
        LinkCase{"TubeAndCorrection", "tube=A&cor=1&lysimeter=1", 1, {12, 17, 16}},
        LinkCase{"ADayBack", "day=1966-12-31", 1, {5}},
        LinkCase{"YearsAndMonthsBack", "lang=en&day=1964-09-15", 2, {1, 1, 2, 4, 4, 5, 5, 5}},
        LinkCase{"AYearAndAWeekForward", "day=1968-01-08", 1, {10, 7}},
        LinkCase{"BadPartsLeftOut", "lang=en&lysimeter=9&tube=B", 2, {18}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleData, ADayPastTheDataEndsOnTheLastFullWindow) {
    const Arrival followed = Arrive("lang=en&day=2100-01-01");
    EXPECT_EQ(followed.wait.bar, WaitingBar::Command);
    EXPECT_EQ(followed.wait.firstDay, followed.lastRecord - 92);
    // A reader who types a year forward, again and again, stops there too.
    std::vector<int> years(std::size_t((followed.lastRecord - 1461) / 365 + 2), 10);
    const Arrival typed = Arrive(nullptr, ReaderKeys(2, years));
    EXPECT_EQ(typed.wait.firstDay, followed.wait.firstDay);
}

TEST_F(SampleData, PressesCountAgainOnceTheLinkIsFollowed) {
    // The link's plate, then a press on lysimeter 4 (cell 15).
    ProgramContext program(std::make_unique<HeadlessBackend>());
    HeadlessBackend& backend = program.backendAs<HeadlessBackend>();
    backend.addPress({14 * 32 + 16, 472});
    program.follow(ReadPlateLink("lysimeter=1").link);
    EXPECT_THROW(program.run(), ScriptExhausted);
    EXPECT_EQ(program.state.data.LYSIM, 4);
    EXPECT_EQ(backend.keyWaits(), 2u);  // the press, then the plate of lysimeter 4
}

}  // namespace
}  // namespace shell_tests
