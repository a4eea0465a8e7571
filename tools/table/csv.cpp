#include "csv.h"

#include <algorithm>
#include <bit>

#include "cell_text.h"
#include "regular_file.h"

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

namespace {

// A file is read a megabyte at a time: few calls, and a buffer that stays in the cache.
constexpr std::size_t kBlockBytes = 1 << 20;

// The bytes that end an unquoted cell, or that it may not hold.
struct Stops {
    bool stop[256] = {};
    constexpr Stops() {
        for (unsigned char c : {',', '\n', '\r', '"'}) stop[c] = true;
    }
};
constexpr Stops kStops;

// Whether every byte of [from, to) is ASCII, eight at a time: most rows are.
bool IsAscii(const char* from, const char* to) {
    uint64_t high = 0;
    for (; to - from >= 8; from += 8) {
        uint64_t word;
        std::memcpy(&word, from, 8);
        high |= word;
    }
    for (; from < to; ++from) high |= uint64_t((unsigned char)*from);
    return (high & 0x8080808080808080ull) == 0;
}

// The commas among the eight bytes at `p`: the high bit of each byte that is one, exactly (no
// carry runs from one byte into the next).
inline uint64_t CommasOf(const char* p) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    uint64_t word;
    std::memcpy(&word, p, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    const uint64_t x = word ^ 0x2C2C2C2C2C2C2C2Cull;  // zero where the byte is a comma
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

int64_t LineEnds(const char* from, const char* to) {
    int64_t n = 0;
    while ((from = static_cast<const char*>(std::memchr(from, '\n', std::size_t(to - from)))) != nullptr) {
        ++n;
        ++from;
    }
    return n;
}

}  // namespace

CsvReader::CsvReader(int fd, std::size_t maxRowBytes)
    : fd_(fd), maxRowBytes_(maxRowBytes), storage_(new char[kBlockBytes + maxRowBytes + 1]),
      data_(storage_.get()), capacity_(kBlockBytes + maxRowBytes + 1) {}

CsvReader::CsvReader(std::string_view text, std::size_t maxRowBytes)
    : maxRowBytes_(maxRowBytes), storage_(new char[text.size() + 1]), data_(storage_.get()),
      capacity_(text.size() + 1), end_(text.size()), ended_(true) {
    if (!text.empty()) std::memcpy(data_, text.data(), text.size());
}

bool CsvReader::fail(std::string why, int cell, int64_t line) {
    if (problem_.empty()) {
        problem_ = std::move(why);
        problemCell_ = cell;
        problemLine_ = line;
    }
    return false;
}

bool CsvReader::refill() {
    if (ended_) return false;
    if (begin_ > 0) {
        std::memmove(data_, data_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t room = capacity_ - end_;
    int error = 0;
    const int64_t got = ReadAt(fd_, offset_, data_ + end_, room, error);
    if (got < 0) {
        ended_ = true;
        return fail("the file cannot be read to its end: " + FileErrorText(error), -1, line_);
    }
    offset_ += got;
    end_ += std::size_t(got);
    if (std::size_t(got) < room) ended_ = true;
    return got > 0;
}

// A quoted cell that has gone on past the longest row: the rest of the file is searched, a
// block at a time and without keeping it, for the quote that closes it, so that a quote left
// open is reported as such, where it opens, however long the file.
bool CsvReader::unclosedQuote(int cell, int64_t line, std::size_t from) {
    const std::string opens = "a quoted cell that begins on line " + std::to_string(line);
    bool pending = false;  // the last byte seen is a quote, which may be the first of a pair
    for (;;) {
        const char* p = data_ + from;
        const char* const end = data_ + end_;
        bool closed = false;
        if (pending && p < end) {
            pending = false;
            if (*p == '"')
                ++p;
            else
                closed = true;
        }
        while (!closed && p < end) {
            const char* q = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p)));
            if (!q) break;
            if (q + 1 == end) {
                pending = true;
                break;
            }
            if (q[1] != '"') closed = true;
            p = q + 2;
        }
        if (!closed) {
            begin_ = end_;
            if (refill()) {
                from = 0;
                continue;
            }
            if (!problem_.empty()) return false;
            closed = pending;
        }
        return fail(closed ? opens + " is longer than " + std::to_string(maxRowBytes_) +
                                 " bytes, which no cell of these tables is; is a quote left open?"
                           : opens + " is not closed before the end of the file",
                    cell, line);
    }
}

CsvReader::Scan CsvReader::scanRow() {
    const char* const base = data_ + begin_;
    const char* const end = data_ + end_;
    const char* p = base;
    int64_t lines = 0;  // line ends inside quoted cells so far
    rowBase_ = begin_;
    spanCount_ = 0;
    plainRow_ = false;

    // Most rows hold no quote and no carriage return but their line end's: their end is found
    // at once, and their cells lie between commas.
    if (const char* nl = static_cast<const char*>(std::memchr(base, '\n', std::size_t(end - base)));
        nl && std::size_t(nl - base) <= maxRowBytes_) {
        const char* const lineEnd = nl > base && nl[-1] == '\r' ? nl - 1 : nl;
        const std::size_t length = std::size_t(lineEnd - base);
        if (!std::memchr(base, '"', length) && !std::memchr(base, '\r', length)) {
            // The cells are read into cells_ at once, their commas found eight bytes at a time.
            cells_.clear();
            const char* start = base;
            const char* p = base;
            for (; lineEnd - p >= 8; p += 8) {
                for (uint64_t commas = CommasOf(p); commas != 0; commas &= commas - 1) {
                    const char* const comma = p + (std::countr_zero(commas) >> 3);
                    cells_.emplace_back(start, std::size_t(comma - start));
                    start = comma + 1;
                }
            }
            for (; p < lineEnd; ++p) {
                if (*p != ',') continue;
                cells_.emplace_back(start, std::size_t(p - start));
                start = p + 1;
            }
            cells_.emplace_back(start, std::size_t(lineEnd - start));
            plainRow_ = true;
            begin_ = std::size_t(nl + 1 - data_);
            line_ = rowLine_ + 1;
            return Scan::kRow;
        }
    }
    const auto more = [&](bool inQuotes, int64_t openLine, const char* openAt) {
        if (std::size_t(end - base) <= maxRowBytes_) return Scan::kMore;
        if (inQuotes) {
            unclosedQuote(int(spanCount_), openLine, std::size_t(openAt - data_));
            return Scan::kFailed;
        }
        fail("a row longer than " + std::to_string(maxRowBytes_) + " bytes; no row of these tables is", -1,
             rowLine_ + lines);
        return Scan::kFailed;
    };
    for (;;) {
        const int cell = int(spanCount_);
        if (p < end && *p == '"') {
            const char* const open = p;
            const int64_t openLine = rowLine_ + lines;
            bool doubled = false;
            const char* q = open + 1;
            for (;;) {
                q = static_cast<const char*>(std::memchr(q, '"', std::size_t(end - q)));
                if (!q) {
                    if (!ended_) return more(true, openLine, open + 1);
                    unclosedQuote(cell, openLine, std::size_t(end - data_));
                    return Scan::kFailed;
                }
                if (q + 1 == end && !ended_) return more(true, openLine, open + 1);
                if (q + 1 < end && q[1] == '"') {
                    doubled = true;
                    q += 2;
                    continue;
                }
                break;
            }
            const int64_t inside = LineEnds(open + 1, q);
            lines += inside;
            *push() = {std::size_t(open + 1 - base), std::size_t(q - base), openLine, true, doubled};
            p = q + 1;
            if (p < end && *p != ',' && *p != '\n' && *p != '\r') {
                fail(inside == 0 ? "a closing quote must end its cell; found text after it"
                                 : "a quoted cell that begins on line " + std::to_string(openLine) +
                                       " is closed on line " + std::to_string(openLine + inside) +
                                       " with text after its closing quote; is a quote left open?",
                     cell, openLine);
                return Scan::kFailed;
            }
        } else {
            const char* const start = p;
            while (p < end && !kStops.stop[(unsigned char)*p]) ++p;
            if (p < end && *p == '"') {
                fail("a quote inside a cell that does not begin with one", cell, rowLine_ + lines);
                return Scan::kFailed;
            }
            if (p == end && !ended_) return more(false, 0, nullptr);
            *push() = {std::size_t(start - base), std::size_t(p - base), rowLine_ + lines, false, false};
        }
        if (p == end) {  // the last row, without its line end
            begin_ = end_;
            line_ = rowLine_ + lines;
            return Scan::kRow;
        }
        if (*p == ',') {
            ++p;
            continue;
        }
        if (*p == '\r') {
            if (p + 1 == end && !ended_) return more(false, 0, nullptr);
            if (p + 1 == end || p[1] != '\n') {
                fail("a carriage return that does not end a line", cell, rowLine_ + lines);
                return Scan::kFailed;
            }
            ++p;
        }
        begin_ = std::size_t(p + 1 - data_);
        line_ = rowLine_ + lines + 1;
        return Scan::kRow;
    }
}

bool CsvReader::next() {
    if (!problem_.empty()) return false;
    rowLine_ = line_;
    if (begin_ == end_ && !refill()) return false;
    if (!started_) {
        started_ = true;
        while (end_ - begin_ < 3 && !ended_ && refill()) {
        }
        if (end_ - begin_ >= 3 && std::memcmp(data_ + begin_, "\xEF\xBB\xBF", 3) == 0) begin_ += 3;  // a byte order mark
        if (begin_ == end_ && !refill()) return false;
    }
    Scan scan;
    while ((scan = scanRow()) == Scan::kMore)
        if (!refill() && !problem_.empty()) return false;
    if (scan == Scan::kFailed) return false;

    if (plainRow_) {
        quoted_.assign(cells_.size(), 0);
        if (!IsAscii(data_ + rowBase_, data_ + begin_))
            for (std::size_t i = 0; i < cells_.size(); ++i)
                if (!IsUtf8(cells_[i])) return fail("the text is not UTF-8", int(i), rowLine_);
        return true;
    }
    char* const base = data_ + rowBase_;
    const Span* const spans = spans_.data();
    if (spans[spanCount_ - 1].end > maxRowBytes_) {
        // The cell in which the row goes past the longest decides, as it does for a row that
        // comes in pieces.
        for (std::size_t i = 0; i < spanCount_; ++i) {
            const Span& s = spans[i];
            if (s.quoted && s.begin <= maxRowBytes_ && maxRowBytes_ <= s.end)
                return fail("a quoted cell that begins on line " + std::to_string(s.line) + " is longer than " +
                                std::to_string(maxRowBytes_) +
                                " bytes, which no cell of these tables is; is a quote left open?",
                            int(i), s.line);
        }
        return fail("a row longer than " + std::to_string(maxRowBytes_) + " bytes; no row of these tables is", -1,
                    rowLine_);
    }
    cells_.resize(spanCount_);
    quoted_.resize(spanCount_);
    for (std::size_t i = 0; i < spanCount_; ++i) {
        const Span& s = spans[i];
        char* const from = base + s.begin;
        std::size_t size = s.end - s.begin;
        if (s.doubled) {
            // Each "" stands for one quote: the text moves up where it stands.
            char* to = from;
            for (const char* r = from; r < base + s.end; ++r) {
                *to++ = *r;
                if (*r == '"') ++r;
            }
            size = std::size_t(to - from);
        }
        cells_[i] = std::string_view(from, size);
        quoted_[i] = s.quoted;
    }
    if (!IsAscii(base, data_ + begin_))
        for (std::size_t i = 0; i < spanCount_; ++i)
            if (!IsUtf8(cells_[i])) return fail("the text is not UTF-8", int(i), spans[i].line);
    return true;
}

}  // namespace table
