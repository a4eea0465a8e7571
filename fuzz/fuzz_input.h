#pragma once
// The bytes of one fuzz input, taken from the front: parts given by a two-byte big-endian
// length and then their bytes, as the fuzz targets split their inputs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The next `n` bytes, fewer at the end.
    std::string take(size_t n) {
        n = std::min(n, size_ - pos_);
        std::string out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    size_t takeLength() {
        const std::string b = take(2);
        size_t n = 0;
        for (unsigned char c : b) n = n * 256 + c;
        return n;
    }
    std::string rest() { return take(size_ - pos_); }
    bool done() const { return pos_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
