#pragma once
// A test whose graphics window is open on a headless backend: drawing goes to the picture,
// keys come from `backend`'s script.
#include <gtest/gtest.h>

#include <memory>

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
    PlatformContext platform{std::make_unique<HeadlessBackend>()};
    HeadlessBackend& backend = platform.backendAs<HeadlessBackend>();
};

}  // namespace testing_support
