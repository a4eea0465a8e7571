/*
 * Puts both data files of the sample set into the test's working directory and keeps their bytes,
 * so that a later comparison shows whether a run changed them. The expected bytes start as the
 * sample and follow a test's own rewrites.
 */
#include "sample_copy.h"

#include <filesystem>
#include <stdexcept>

#include "UNTVOCH0.h"

namespace fault_tests {

namespace fs = std::filesystem;
using testing_support::ReadFile;

SampleCopy::SampleCopy() {
    for (const char* name : {UNTVOCH0::NAAMVOBAL, UNTVOCH0::NAAMVOCHT}) {
        const fs::path from = fs::path(DRELMIKS_SAMPLE_DIR) / name;
        if (!fs::exists(from))
            throw std::runtime_error(from.string() + " is missing: it is built with the sample data set");
        // The bare name lands in the working directory because dir_ is constructed before this
        // body runs.
        fs::copy_file(from, name);
        sample_[name] = expected_[name] = ReadFile(name);
    }
}

void SampleCopy::Rewrite(const std::string& name, const std::string& bytes) {
    testing_support::WriteFile(name, bytes);
    expected_[name] = bytes;
}

::testing::AssertionResult SampleCopy::Untouched() const {
    for (const auto& [name, bytes] : expected_) {
        std::error_code ec;
        if (!fs::is_regular_file(dir_.path() / name, ec))
            return ::testing::AssertionFailure() << name << " is no longer a file";
        const std::string now = ReadFile(dir_.path() / name);
        if (now != bytes) {
            // If one content is the beginning of the other, the loop stops at the shorter length:
            // 7 bytes left of 10 report byte 7.
            std::size_t at = 0;
            while (at < now.size() && at < bytes.size() && now[at] == bytes[at]) ++at;
            return ::testing::AssertionFailure() << name << " changed: " << now.size() << " bytes instead of "
                                                 << bytes.size() << ", first difference at byte " << at;
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace fault_tests
