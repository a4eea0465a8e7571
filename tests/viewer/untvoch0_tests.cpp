/*
 * Checks how the data files are opened and read, and how a requested record number becomes the
 * start of the 93-day window. The tests write small files of recognisable letters, or set the
 * record numbers directly, and then call the units without running the whole program. Those units
 * work on the current program's variables, which the fixture reaches through D(). The files must
 * therefore exist in the working directory before the start-up routine opens them, and a program
 * context must be alive throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "error_code.h"
#include "files.h"
#include "MAAKPLAAT.h"
#include "ProgramContext.h"
#include "UNTVOCH0.h"
#include "headless.h"

namespace {

using namespace UNTVOCH0;
using UNTVOCH1::WindowStart;
using testing_support::ScopedWorkDir;
using testing_support::WriteFile;

// `count` daily records, each filled with one letter after its number, and a tail of `extra`
// bytes that make no whole record.
std::string DailyFile(int count, int extra = 0) {
    std::string bytes;
    // Record 2 is 81 times 'C', and the letters start again after 26 records. DailyFile(93, 1)
    // gives 93 * 81 + 1 = 7534 bytes.
    for (int i = 0; i < count; ++i) bytes += std::string(81, char('A' + i % 26));
    return bytes + std::string(std::size_t(extra), '#');
}

// Small letters and 91 bytes a record, so that a profile record cannot pass for a daily one.
std::string ProfileFile(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += std::string(91, char('a' + i % 26));
    return bytes;
}

// A run of the program of its own, without a window.
class ProgramTest : public testing::Test {
protected:
    UNTVOCH0::Variables& D() { return program_.state.data; }
    // Constructing the context makes it the current program, which the free functions under test
    // use. The backend gets no keys, as these tests never wait for one.
    ProgramContext program_{std::make_unique<HeadlessBackend>()};
};

// The working directory with both files.
class DataModule : public ProgramTest {
protected:
    // Both files are written first, because the start-up routine opens them at once and ends with
    // an error if one is missing.
    void start(int days, int profiles = 10, int extra = 0) {
        WriteFile(NAAMVOBAL, DailyFile(days, extra));
        WriteFile(NAAMVOCHT, ProfileFile(profiles));
        UNTVOCH0_INIT();
    }
    ScopedWorkDir dir_;
};

TEST_F(DataModule, StartUpOpensBothFilesAndFixesTheTextCopyLengths) {
    start(100);
    EXPECT_TRUE(D().F.isOpen());
    EXPECT_TRUE(D().FV.isOpen());
    EXPECT_EQ(D().F.recordSize(), 81);
    EXPECT_EQ(D().FV.recordSize(), 91);
    EXPECT_EQ(D().SREC.length(), 81u);
    EXPECT_EQ(D().SRECV.length(), 91u);
}

struct CountCase {
    int records;
    int extra;
    int32_t xrecnr;
};

class RecordCount : public DataModule, public testing::WithParamInterface<CountCase> {};

// Records count from 0, so the last number is the count less one, and -1 when there is no whole
// record. A tail of up to 80 bytes does not count: 3287 records and 80 bytes still give 3286.
TEST_P(RecordCount, XrecnrIsTheNumberOfTheLastWholeRecord) {
    start(GetParam().records, 10, GetParam().extra);
    EXPECT_EQ(D().XRECNR, GetParam().xrecnr);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecordCount,
                         testing::Values(CountCase{3287, 0, 3286}, CountCase{3287, 80, 3286},
                                         CountCase{93, 1, 92}, CountCase{1, 0, 0}, CountCase{0, 0, -1},
                                         CountCase{0, 40, -1}));

TEST_F(DataModule, WithoutTheDailyFileStartUpEndsWithError2BeforeTheProfileFileIsTried) {
    // Were the profile file tried, this directory in its place would fail with another number.
    std::filesystem::create_directory(NAAMVOCHT);
    EXPECT_EQ(RunErrorCode(UNTVOCH0_INIT), 2);
    EXPECT_FALSE(D().F.isOpen());
    EXPECT_FALSE(D().FV.isOpen());
}

// The daily file stays open after the failure, which shows that it is opened first and not closed
// again when the second one fails.
TEST_F(DataModule, WithoutTheProfileFileStartUpEndsWithError2AfterOpeningTheDailyFile) {
    WriteFile(NAAMVOBAL, DailyFile(100));
    EXPECT_EQ(RunErrorCode(UNTVOCH0_INIT), 2);
    EXPECT_TRUE(D().F.isOpen());
    EXPECT_FALSE(D().FV.isOpen());
}

// Each read moves the file on by one record without another seek. Of the three profile records,
// the reads after seek(1) take numbers 1 and 2; the next stands at the end and fails with error
// 100.
TEST_F(DataModule, ReadingARecordCopiesItIntoTheTextCopyAndMovesOn) {
    start(100, 3);
    D().F.seek(2);
    ReadDailyRecord();
    EXPECT_EQ(D().SREC.view(), std::string(81, 'C'));
    EXPECT_EQ(std::string(D().REC.DATA.begin(), D().REC.DATA.end()), std::string(81, 'C'));
    ReadDailyRecord();
    EXPECT_EQ(D().SREC[1], 'D');
    D().FV.seek(1);
    ReadProfileRecord();
    EXPECT_EQ(D().SRECV.view(), std::string(91, 'b'));
    EXPECT_EQ(RunErrorCode(ReadProfileRecord), 0);
    EXPECT_EQ(RunErrorCode(ReadProfileRecord), 100);
}

// The newest context is the current one, and when it goes out of scope the one before it takes
// over again. Both sets of variables live side by side, so the inner run neither inherits nor
// changes open files or numbers.
TEST_F(DataModule, ASecondRunStartsWithNothingOpenAndLeavesTheFirstAsItWas) {
    start(100);
    D().RECNR = 7;
    D().LYSIM = 3;
    {
        ProgramContext other(std::make_unique<HeadlessBackend>());
        const UNTVOCH0::Variables& fresh = Program().data;
        EXPECT_NE(&fresh, &D());
        EXPECT_FALSE(fresh.F.isOpen());
        EXPECT_FALSE(fresh.FV.isOpen());
        EXPECT_EQ(fresh.XRECNR, 0);
        EXPECT_EQ(fresh.RECNR, 0);
        EXPECT_EQ(fresh.LYSIM, 0);
    }
    EXPECT_EQ(&Program().data, &D()) << "the first run is current again";
    EXPECT_TRUE(D().F.isOpen());
    EXPECT_EQ(D().XRECNR, 99);
    EXPECT_EQ(D().RECNR, 7);
    EXPECT_EQ(D().LYSIM, 3);
}

// The window start for the request, with the number of signals it sounded.
struct Window {
    int32_t start;
    int signals;
};

// The capture must start before the call, since each signal is a BEL character on standard output
// and is counted from there.
Window StartOfWindow() {
    testing::internal::CaptureStdout();
    const int32_t start = WindowStart();
    const std::string out = testing::internal::GetCapturedStdout();
    return {start, int(std::count(out.begin(), out.end(), '\a'))};
}

struct WindowCase {
    int32_t xrecnr;
    int32_t recnr;
    int32_t start;
    int32_t recnrAfter;
    int signals;
};

class WindowStartRule : public ProgramTest, public testing::WithParamInterface<WindowCase> {};

// The latest start is XRECNR - 92, but not below 0: 3286 gives 3194, and 9 gives 0. A negative
// request is itself reset to 0, while one that is too late keeps its value and only the returned
// start is held back. At INT32_MAX, adding 92 to the request before comparing would overflow.
TEST_P(WindowStartRule, LimitsTheRequestAndSignalsOnlyWhenItHadTo) {
    const WindowCase& c = GetParam();
    D().XRECNR = c.xrecnr;
    D().RECNR = c.recnr;
    const Window w = StartOfWindow();
    EXPECT_EQ(w.start, c.start);
    EXPECT_EQ(D().RECNR, c.recnrAfter);
    EXPECT_EQ(w.signals, c.signals);
}

INSTANTIATE_TEST_SUITE_P(Requests, WindowStartRule, testing::Values(
    WindowCase{3286, 1461, 1461, 1461, 0},
    WindowCase{3286, 0, 0, 0, 0},
    WindowCase{3286, -1, 0, 0, 1},
    WindowCase{3286, -265, 0, 0, 1},
    WindowCase{3286, INT32_MIN, 0, 0, 1},
    WindowCase{3286, 3194, 3194, 3194, 0},  // the last 93 records
    WindowCase{3286, 3195, 3194, 3195, 1},  // the request is kept, only the window is held
    WindowCase{3286, 3286, 3194, 3286, 1},
    WindowCase{3286, INT32_MAX, 3194, INT32_MAX, 1},
    WindowCase{92, 0, 0, 0, 0},             // exactly one window
    WindowCase{92, 1, 0, 1, 1},
    WindowCase{9, 0, 0, 0, 0},              // fewer than 93 records start at 0
    WindowCase{9, 5, 0, 5, 1},
    WindowCase{9, -3, 0, 0, 1},
    WindowCase{-1, 0, 0, 0, 0},             // an empty file
    WindowCase{-1, 1, 0, 1, 1}));

// The kept request explains the delay. It starts at 3186 + 365 = 3551, and eleven steps of 30
// bring it to 3221, still past 3194. The twelfth gives 3191, which is a valid start, so the signal
// stops too.
TEST_F(ProgramTest, WindowStartElevenMonthStepsBackKeepTheLastWindowAndTheTwelfthMovesIt) {
    D().XRECNR = 3286;
    D().RECNR = D().XRECNR - 100;
    D().RECNR += 365;  // "+1j"
    Window w = StartOfWindow();
    EXPECT_EQ(w.start, D().XRECNR - 92);
    EXPECT_EQ(w.signals, 1);
    for (int step = 1; step <= 11; ++step) {
        D().RECNR -= 30;  // "-1m"
        w = StartOfWindow();
        EXPECT_EQ(w.start, D().XRECNR - 92) << "step " << step;
        EXPECT_EQ(w.signals, 1) << "step " << step;
    }
    D().RECNR -= 30;
    EXPECT_EQ(D().RECNR, D().XRECNR - 95);
    w = StartOfWindow();
    EXPECT_EQ(w.start, D().XRECNR - 95);
    EXPECT_EQ(w.signals, 0);
}

// The request 100 - 365 = -265 is stored back as 0, so one day forward gives 1. Had it stayed
// negative, the window would not move until 265 days were made up.
TEST_F(ProgramTest, WindowStartAYearBackFromDay100StartsAtZeroAndADayForwardMovesAtOnce) {
    D().XRECNR = 3286;
    D().RECNR = 100 - 365;
    Window w = StartOfWindow();
    EXPECT_EQ(w.start, 0);
    EXPECT_EQ(D().RECNR, 0);
    EXPECT_EQ(w.signals, 1);
    D().RECNR += 1;
    w = StartOfWindow();
    EXPECT_EQ(w.start, 1);
    EXPECT_EQ(w.signals, 0);
}

// The last record is 9, so the request is pulled back to 0. The reading loop then ends at the end
// of the file after 10 records, not at 93.
TEST_F(DataModule, ASmallDailyFileShowsTheRecordsItHasFromRecordZero) {
    start(10);
    D().RECNR = 1461;
    const Window w = StartOfWindow();
    EXPECT_EQ(w.start, 0);
    D().F.seek(w.start);
    int read = 0;
    while (read < 93 && !D().F.eof()) {
        ReadDailyRecord();
        ++read;
    }
    EXPECT_EQ(read, 10);
}

// Start 0 is already the end of an empty file, so a caller must test eof() before its first read.
TEST_F(DataModule, AnEmptyDailyFileShowsNoDay) {
    start(0);
    D().RECNR = 1461;
    const Window w = StartOfWindow();
    EXPECT_EQ(w.start, 0);
    D().F.seek(w.start);
    EXPECT_TRUE(D().F.eof());
}

}  // namespace
