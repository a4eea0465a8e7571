#pragma once
// Comma-separated values as RFC 4180 has them: a cell is quoted when it holds a comma, a quote
// or a line end, with its quotes doubled; rows end with LF (CR LF is read too).
//
// The reader takes what spreadsheets and data tools write besides: a byte order mark before
// the first row, any cell quoted whether it needs it or not (pandas' QUOTE_ALL and
// QUOTE_NONNUMERIC, R's quoted texts and headers), and a last row with or without its line end.
// A quoted cell stands for its text alone: "" is an empty cell, as an unquoted empty cell is,
// and "12" is 12. Whether a cell was quoted is kept for the few callers that care (R writes NA
// unquoted for a missing value).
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

// Reads rows from a file a block at a time, so that memory stays a block and a row at any size.
// A row's cells are views into the reader's buffer, valid until the next row is read: a quoted
// cell is unescaped where it stands, as its text is never longer than its writing.
class CsvReader {
public:
    static constexpr std::size_t kMaxRowBytes = 1 << 16;

    // Reads the regular file open at `fd` (platform/files/regular_file.h) from its start; the
    // caller keeps the file open while it reads. A row longer than `maxRowBytes` is refused, so
    // that memory stays bounded whatever the file.
    explicit CsvReader(int fd, std::size_t maxRowBytes = kMaxRowBytes);
    // Reads `text`, which the caller keeps.
    explicit CsvReader(std::string_view text, std::size_t maxRowBytes = kMaxRowBytes);

    // Reads the next row; false at the end, or with `problem()` set when the text is no
    // well-formed CSV or no UTF-8, or the file cannot be read.
    bool next();
    // The cells of the row last read (while next() has returned true).
    const std::vector<std::string_view>& cells() const { return cells_; }
    // Whether cell `i` of the row last read was written between quotes.
    bool quoted(std::size_t i) const { return quoted_[i] != 0; }
    // The line on which the row last read began, counted from 1.
    int64_t line() const { return rowLine_; }

    const std::string& problem() const { return problem_; }
    // The line where the problem lies: for a quoted cell, the line where its quote opens.
    int64_t problemLine() const { return problemLine_; }
    // The cell (counted from 0) where the problem lies, when it lies in one; -1 otherwise.
    int problemCell() const { return problemCell_; }

private:
    // Where one cell of the row being read lies in the buffer, as offsets from the row's start.
    struct Span {
        std::size_t begin, end;
        int64_t line;  // where it begins
        bool quoted, doubled;  // doubled: holds "" for a quote, to be unescaped
    };
    enum class Scan { kRow, kMore, kFailed };

    Scan scanRow();
    // Room for one more cell of the row being read.
    Span* push() {
        if (spanCount_ == spans_.size()) spans_.resize(spans_.size() * 2 + 32);
        return &spans_[spanCount_++];
    }
    bool refill();
    bool unclosedQuote(int cell, int64_t line, std::size_t from);
    bool fail(std::string why, int cell, int64_t line);

    int fd_ = -1;
    int64_t offset_ = 0;  // of the file, where the next read begins
    std::size_t maxRowBytes_;
    std::unique_ptr<char[]> storage_;
    char* data_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;  // the next row's first byte
    std::size_t rowBase_ = 0;  // the first byte of the row being read
    std::size_t end_ = 0;    // the end of the bytes read
    bool ended_ = false;     // the file has been read to its end
    bool started_ = false;   // the byte order mark has been looked for
    int64_t line_ = 1;
    int64_t rowLine_ = 0;
    std::vector<Span> spans_;  // the first spanCount_ hold the row's cells
    std::size_t spanCount_ = 0;
    bool plainRow_ = false;    // the row has no quote: its cells went straight into cells_
    std::vector<std::string_view> cells_;
    std::vector<unsigned char> quoted_;
    std::string problem_;
    int64_t problemLine_ = 0;
    int problemCell_ = -1;
};

}  // namespace table
