#pragma once
// Comma-separated values as RFC 4180 has them: a cell is quoted when it holds a comma, a quote
// or a line end, with its quotes doubled; rows end with LF (CR LF is read too).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace table {

// Appends `cell` to a row in `out`, after a comma unless it is the row's first.
void AppendCsvCell(std::string& out, std::string_view cell, bool first);

// Reads rows from a stream a block at a time, so memory stays a row and a block at any size.
class CsvReader {
public:
    explicit CsvReader(std::FILE* in) : in_(in) {}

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
    std::string buffer_;
    std::size_t at_ = 0;
    bool ended_ = false;
    int64_t line_ = 1;
    int64_t rowLine_ = 0;
    std::string problem_;
    int problemCell_ = -1;
};

}  // namespace table
