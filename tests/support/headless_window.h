#pragma once
// A test whose graphics window is open on a headless backend: drawing goes to the picture,
// keys come from `backend`'s script.
#include <gtest/gtest.h>

#include "PlatformContext.h"
#include "WinGraph.h"
#include "headless.h"

namespace testing_support {

class HeadlessWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        int16_t driver = 2, mode = 4;
        InitGraph(driver, mode, "test");
    }
    HeadlessBackend backend;
    PlatformContext platform{backend};
};

}  // namespace testing_support
