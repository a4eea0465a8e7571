#include "csv.h"

#include <algorithm>

#include "cell_text.h"

namespace table {

void RowText::cell(std::string_view cell, bool first) {
    if (!first) put(',');
    bool quoted = false;
    for (char c : cell) quoted |= c == ',' || c == '"' || c == '\r' || c == '\n';
    if (!quoted) {
        put(cell);
        return;
    }
    put('"');
    for (char c : cell) {
        if (c == '"') put('"');
        put(c);
    }
    put('"');
}

void RowText::grow(std::size_t bytes) {
    const std::size_t size = used();
    const std::size_t capacity = std::max(capacity_ * 2, size + bytes);
    std::unique_ptr<char[]> buffer(new char[capacity]);
    if (size > 0) std::memcpy(buffer.get(), buffer_.get(), size);
    buffer_ = std::move(buffer);
    capacity_ = capacity;
    at_ = buffer_.get() + size;
}

int CsvReader::get() {
    if (++rowBytes_ > maxRowBytes_) {
        fail("a row longer than " + std::to_string(maxRowBytes_) + " bytes; no row of these tables is", -1);
        return -1;
    }
    if (at_ == buffer_.size()) {
        if (ended_) return -1;
        buffer_.resize(1 << 16);
        const std::size_t got = std::fread(buffer_.data(), 1, buffer_.size(), in_);
        buffer_.resize(got);
        at_ = 0;
        if (got == 0) {
            ended_ = true;
            if (std::ferror(in_)) fail("the file cannot be read to its end", -1);
            return -1;
        }
    }
    return (unsigned char)buffer_[at_++];
}

int CsvReader::peek() {
    const int c = get();
    if (c >= 0) {
        --at_;
        --rowBytes_;
    }
    return c;
}

bool CsvReader::fail(std::string why, int cell) {
    if (problem_.empty()) {
        problem_ = std::move(why);
        problemCell_ = cell;
    }
    return false;
}

bool CsvReader::next(std::vector<std::string>& cells) {
    cells.clear();
    if (!problem_.empty()) return false;
    rowLine_ = line_;
    rowBytes_ = 0;
    int c = get();
    if (c < 0) return false;
    cells.emplace_back();
    for (;;) {
        std::string& cell = cells.back();
        const int index = int(cells.size()) - 1;
        if (c == '"') {
            // A quoted cell: up to the quote that is not doubled.
            for (;;) {
                c = get();
                if (c < 0) return fail("a quoted cell that begins on line " + std::to_string(rowLine_) +
                                           " is not closed before the end of the file",
                                       index);
                if (c == '"') {
                    if (peek() != '"') break;
                    get();
                }
                if (c == '\n') ++line_;
                cell += char(c);
            }
            c = get();
            if (c != ',' && c != '\n' && c != '\r' && c >= 0)
                return fail("a closing quote must end its cell; found text after it", index);
        } else {
            while (c >= 0 && c != ',' && c != '\n' && c != '\r') {
                if (c == '"') return fail("a quote inside a cell that does not begin with one", index);
                cell += char(c);
                c = get();
            }
        }
        if (!IsUtf8(cell)) return fail("the text is not UTF-8", index);
        if (c == ',') {
            cells.emplace_back();
            c = get();
            continue;
        }
        if (c == '\r' && get() != '\n') return fail("a carriage return that does not end a line", index);
        if (c >= 0) ++line_;
        return problem_.empty();
    }
}

}  // namespace table
