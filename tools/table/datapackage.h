#pragma once
// The descriptor of the exported tables: a Tabular Data Package (Frictionless Data, v1) with a
// Table Schema for each table.
#include <cstdint>
#include <string>
#include <vector>

#include "record_table.h"

namespace table {

// What the export learnt of one table while writing it.
struct TableFacts {
    const RecordTable* table = nullptr;
    int64_t records = 0;
    bool raw = false;              // the table has a raw_fields column
    std::string trailing;          // bytes after the last whole record
    std::vector<int> resolvedKeys;  // columns whose every value is a record of the other table
};

struct PackageFacts {
    TableFacts daily, profiles;
    bool synthetic = false;  // the data set is the bundled sample
};

std::string PackageDescriptor(const PackageFacts& facts);

// The descriptor's member that holds a table's bytes after its last whole record, as an
// escaped text (see EscapedText) with the quote as its closing character.
inline constexpr const char* kTrailingMember = "trailingBytes";
inline constexpr const char* kRecordFileMember = "recordFile";

}  // namespace table
