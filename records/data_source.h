#pragma once
// The bytes of one data file, read by position, so that the checker holds only the records it
// is looking at.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class DataSource {
public:
    virtual ~DataSource() = default;
    // The size when the file was opened: the checker reads no further.
    virtual int64_t size() const = 0;
    // Fills `to` with the `count` bytes at `offset`; false with the reason in `problem` otherwise.
    virtual bool readAt(int64_t offset, char* to, std::size_t count, std::string& problem) = 0;

    // A file still being written is read as it grows. Such a source tells that it is one, and
    // size() waits for its end; waitFor(bytes) waits until it holds `bytes` or has ended, and
    // gives what it holds then. A file on disk has ended when opened.
    virtual bool growing() const { return false; }
    virtual int64_t waitFor(int64_t) { return size(); }
};

// Bytes already in memory (tests, benchmarks).
class BytesSource final : public DataSource {
public:
    explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
    int64_t size() const override { return int64_t(bytes_.size()); }
    bool readAt(int64_t offset, char* to, std::size_t count, std::string& problem) override {
        if (offset < 0 || uint64_t(offset) > bytes_.size() || count > bytes_.size() - std::size_t(offset)) {
            problem = "read past the end";
            return false;
        }
        std::memcpy(to, bytes_.data() + offset, count);
        return true;
    }

private:
    std::string_view bytes_;
};
