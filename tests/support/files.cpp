/*
 * Gives tests a scratch directory and helpers to fill and inspect it. ScopedWorkDir makes a fresh
 * directory the current one for its lifetime, SampleWorkDir copies two sample files into the
 * current directory, and the free functions write, read and list files. The current directory
 * belongs to the whole process, so tests on parallel threads cannot each have their own.
 */
#include "files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "UNTVOCH0.h"

namespace testing_support {

namespace {

// A new directory of our own: creating one that exists already fails, so no other test or
// program shares it. (Portable, unlike mkdtemp, which Windows lacks.)
std::filesystem::path MakeFreshDirectory() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("drelmiks-test-" + std::to_string(random()));
        // False means the directory exists already, and the next random number is tried.
        if (std::filesystem::create_directory(candidate)) return candidate;
    }
    throw std::runtime_error("no fresh temporary directory");
}

}  // namespace

// previous_ must be taken before the change of directory, or the destructor could not return to
// it.
ScopedWorkDir::ScopedWorkDir() : previous_(std::filesystem::current_path()) {
    path_ = MakeFreshDirectory();
    std::filesystem::current_path(path_);
}

// Leaves the directory first, since Windows does not remove a current one. Owner rights are
// restored so that a directory made read-only can still be emptied, and the error_code overloads
// report failures without throwing from a destructor.
ScopedWorkDir::~ScopedWorkDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
}

SampleWorkDir::SampleWorkDir() {
    for (const char* name : {UNTVOCH0::NAAMVOBAL, UNTVOCH0::NAAMVOCHT}) {
        const auto from = std::filesystem::path(DRELMIKS_SAMPLE_DIR) / name;
        if (!std::filesystem::exists(from))
            throw std::runtime_error(from.string() + " is missing: it is built with the sample data set");
        // The target name is relative, so the scratch directory must already be current here.
        std::filesystem::copy_file(from, name);
    }
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // A failed open also leaves the stream in a failed state, so this one check covers both steps.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SortedNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testing_support
