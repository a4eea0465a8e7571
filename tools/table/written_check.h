#pragma once
// The check of the record files an import writes, as drelmiks-check checks them. On Linux it
// runs beside the import and reads each staged file as it grows, so
// that a large import takes hardly longer for it; elsewhere it reads the files once they are in
// place.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace table {

class WrittenCheck {
public:
    WrittenCheck();
    // A check the import did not see to its end is given up.
    ~WrittenCheck();
    WrittenCheck(const WrittenCheck&) = delete;
    WrittenCheck& operator=(const WrittenCheck&) = delete;

    // The staged files (daily, profiles) are open: the check begins reading them as they grow.
    void begin(const std::filesystem::path& daily, const std::filesystem::path& profiles);
    // `bytes` more of staged file `i` (0 daily, 1 profiles) are written; it is written whole.
    void wrote(std::size_t i, int64_t bytes);
    void ended(std::size_t i);

    // Once the files are in place in `dir`: the check's lines, its findings and then its summary.
    std::vector<std::string> lines(const std::filesystem::path& dir);

private:
    struct Beside;
    std::unique_ptr<Beside> beside_;
};

}  // namespace table
