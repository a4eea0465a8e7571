#pragma once
// What the import takes from datapackage.json: for each record file, the bytes the export found
// after its last whole record, and how many records it wrote.
#include <cstdint>
#include <string>
#include <string_view>

namespace table {

struct Described {
    std::string tail;      // the bytes after the last whole record
    int64_t records = -1;  // -1: not told
};

// Reads the descriptor's `text` (a whole file). False with the reason in `why` when it is no
// JSON, when any of its objects gives a member twice (a package is not valid then, and a reader
// could not tell which one counts), or when what it tells of a record file cannot be taken.
bool ReadDescriptor(std::string_view text, Described& daily, Described& profiles, std::string& why);

}  // namespace table
