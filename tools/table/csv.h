#pragma once
// Comma-separated values as RFC 4180 has them: a cell is quoted when it holds a comma, a quote
// or a line end, with its quotes doubled; rows end with LF (CR LF is read too).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace table {

// CSV text written straight into its buffer: the writer makes room for a whole row first, and
// the row's cells are then copied in without a check for each.
class RowText {
public:
    // Room for `bytes` more.
    void reserve(std::size_t bytes) {
        if (capacity_ - used() < bytes) grow(bytes);
    }
    void put(char c) { *at_++ = c; }
    // Cells are short: copied in at most two moves of fixed size, which need no call.
    void put(std::string_view text) {
        const std::size_t n = text.size();
        const char* from = text.data();
        if (n >= 8 && n <= 16) {
            std::memcpy(at_, from, 8);
            std::memcpy(at_ + n - 8, from + n - 8, 8);
        } else if (n >= 4 && n < 8) {
            std::memcpy(at_, from, 4);
            std::memcpy(at_ + n - 4, from + n - 4, 4);
        } else if (n > 0 && n < 4) {
            at_[0] = from[0];
            at_[n / 2] = from[n / 2];
            at_[n - 1] = from[n - 1];
        } else if (n > 16) {
            std::memcpy(at_, from, n);
        }
        at_ += n;
    }
    // `cell` after a comma unless it is the row's first, quoted where it needs to be.
    void cell(std::string_view cell, bool first);
    std::string_view text() const { return {buffer_.get(), used()}; }
    void clear() { at_ = buffer_.get(); }

private:
    std::size_t used() const { return std::size_t(at_ - buffer_.get()); }
    void grow(std::size_t bytes);

    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    char* at_ = nullptr;
};

// Reads rows from a stream a block at a time, so memory stays a row and a block at any size.
class CsvReader {
public:
    // A row longer than `maxRowBytes` is refused, so that memory stays bounded whatever the file.
    explicit CsvReader(std::FILE* in, std::size_t maxRowBytes = 1 << 16) : in_(in), maxRowBytes_(maxRowBytes) {}

    // The next row's cells; false at the end, or with `problem()` set when the text is no
    // well-formed CSV or no UTF-8, or the file cannot be read.
    bool next(std::vector<std::string>& cells);
    // The line on which the row last read began, counted from 1.
    int64_t line() const { return rowLine_; }
    const std::string& problem() const { return problem_; }
    // The cell (counted from 0) where the problem lies, when it lies in one; -1 otherwise.
    int problemCell() const { return problemCell_; }

private:
    int get();  // the next byte, or -1 at the end or on a read error
    int peek();
    bool fail(std::string why, int cell);

    std::FILE* in_;
    std::size_t maxRowBytes_;
    std::size_t rowBytes_ = 0;
    std::string buffer_;
    std::size_t at_ = 0;
    bool ended_ = false;
    int64_t line_ = 1;
    int64_t rowLine_ = 0;
    std::string problem_;
    int problemCell_ = -1;
};

}  // namespace table
