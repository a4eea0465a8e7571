/*
 * Builds the JSON descriptor of the exported tables as one string, by appending text piece by
 * piece. The facts gathered during the export go in at the top; a resource entry is made for the
 * daily table and then for the profiles, and each entry turns its table's columns into schema
 * fields. Free text passes through one escaping function, while names and dates are put between
 * quotes as they stand. The commas and line ends between parts are the caller's work, so each
 * helper returns its piece without a trailing separator.
 */
#include "datapackage.h"

#include "cell_text.h"
#include "civil_date.h"

namespace table {

using namespace calendar;  // the records' dates (records/civil_date.h)
namespace {

// `text` (UTF-8) as a JSON string, quotes included.
std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
        // Unsigned, because where char is signed the bytes of a multi-byte UTF-8 character are
        // negative and would pass the control-character test below; they are to be copied
        // unchanged.
        const unsigned char u = (unsigned char)c;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* TypeName(CellKind kind) {
    switch (kind) {
        case CellKind::kInteger: return "integer";
        case CellKind::kNumber: return "number";
        case CellKind::kDate: return "date";
        case CellKind::kText: return "string";
    }
    // Reached only by a value that has no case above; it is then described as plain text.
    return "string";
}

std::string Field(const Column& c, bool key) {
    std::string f = "          {\"name\": " + JsonString(c.name) + ", \"type\": \"" + TypeName(c.kind) + "\"";
    // A column without a unit gets no unit member at all, rather than an empty one.
    if (!c.unit.empty()) f += ", \"unit\": " + JsonString(c.unit);
    f += ", \"description\": " + JsonString(c.description);
    if (key) f += ", \"constraints\": {\"required\": true, \"unique\": true}";
    return f + "}";
}

// The backslashes in this description are escaped twice, once for C++ and once by JsonString: the
// text says \xHH, and the descriptor holds \\xHH.
std::string RawField(const RecordTable& t) {
    return Field({std::string(kRawColumn), CellKind::kText, "",
                  "Fields of the record whose text is not the usual writing of the cells beside them (a number "
                  "with leading zeros, a blank after the digits, text where a number belongs, a character that "
                  "is not printable): entries name=[text], one blank apart, with \\\\, \\] and \\xHH escapes. The "
                  "cells beside them hold the values as they read, or are empty where the text reads as no "
                  "value. Empty for records written the usual way. The import writes these texts back as they are "
                  "(" + t.recordFile + ")."},
                 false);
}

// facts.table must be set, as it is dereferenced unchecked. The table's name, csvName and
// recordFile go in without JsonString, so they may hold no quote, backslash or control character.
std::string ResourceEntry(const TableFacts& facts, const std::string& title, const std::string& description) {
    const RecordTable& t = *facts.table;
    std::string r = "    {\n";
    r += "      \"name\": \"" + t.name + "\",\n";
    r += "      \"path\": \"" + t.csvName + "\",\n";
    r += "      \"profile\": \"tabular-data-resource\",\n";
    r += "      \"title\": " + JsonString(title) + ",\n";
    r += "      \"description\": " + JsonString(description) + ",\n";
    r += "      \"format\": \"csv\",\n      \"mediatype\": \"text/csv\",\n      \"encoding\": \"utf-8\",\n";
    // Said outright, so that no reader guesses the delimiter from cells that hold other marks.
    r += "      \"dialect\": {\"delimiter\": \",\", \"doubleQuote\": true, \"quoteChar\": \"\\\"\", "
         "\"lineTerminator\": \"\\n\", \"header\": true},\n";
    r += "      \"" + std::string(kRecordFileMember) + "\": {\"name\": \"" + t.recordFile +
         "\", \"recordSize\": " + std::to_string(t.recordSize) + ", \"records\": " + std::to_string(facts.records);
    // Two layers of escaping: EscapedText first, then JsonString over its result. A reader has to
    // undo them in the reverse order.
    if (!facts.trailing.empty())
        r += ", \"" + std::string(kTrailingMember) + "\": " + JsonString(EscapedText(facts.trailing, '"'));
    r += "},\n";
    r += "      \"schema\": {\n        \"fields\": [\n";
    // The last column is followed by a comma only when the raw field comes after it: of three
    // columns without raw, the first two get one; with raw, all three do.
    for (std::size_t i = 0; i < t.columns.size(); ++i)
        r += Field(t.columns[i], i == 0) + (i + 1 < t.columns.size() || facts.raw ? ",\n" : "\n");
    if (facts.raw) r += RawField(t) + "\n";
    // The key is named by a fixed text, while the loop above marks column 0 as required and
    // unique; the two agree only as long as column 0 is named record.
    r += "        ],\n        \"missingValues\": [\"\"],\n        \"primaryKey\": \"record\"";
    if (!facts.resolvedKeys.empty()) {
        r += ",\n        \"foreignKeys\": [";
        // Each entry is an index into t.columns and is not range-checked. The target is fixed too:
        // the resource named profiles must exist under that name in the package.
        for (std::size_t i = 0; i < facts.resolvedKeys.size(); ++i) {
            r += std::string(i ? "," : "") + "\n          {\"fields\": " +
                 JsonString(t.columns[std::size_t(facts.resolvedKeys[i])].name) +
                 ", \"reference\": {\"resource\": \"profiles\", \"fields\": \"record\"}}";
        }
        r += "\n        ]";
    }
    return r + "\n      }\n    }";
}

}  // namespace

std::string PackageDescriptor(const PackageFacts& facts) {
    // The period follows from the number of daily records alone, not from any cell: with 365
    // records it runs from the date of record 0 to that of record 364.
    const int64_t days = facts.daily.records;
    std::string first = days > 0 ? IsoDate(DateOfRecord(0)) : "";
    std::string last = days > 0 ? IsoDate(DateOfRecord(days - 1)) : "";
    std::string description =
        "Observations of the four lysimeters of the Morvenbek station: every day the precipitation and, for "
        "each lysimeter, the drain outflow, the free water on the container bottom and a pointer to the "
        "moisture profiles sampled that day; about twice a month the soil moisture at fifteen depths, 0 to 240 "
        "cm, in each observation tube. Exported from the record files DRELMIKS.WN1 and DRELMIKS.WN2; "
        "drelmiks-table import writes them back byte for byte.";
    // Added before the description is escaped below; the leading blank separates it from the
    // sentence before.
    if (facts.synthetic)
        description += " This is the bundled sample data set: it is synthetic, made by a program to look like "
                       "the station's observations, and holds no measured value.";
    std::string p = "{\n";
    p += "  \"profile\": \"tabular-data-package\",\n";
    p += "  \"name\": \"morvenbek-lysimeters\",\n";
    p += "  \"title\": \"Morvenbek lysimeter station: daily water balance and soil-moisture profiles\",\n";
    p += "  \"description\": " + JsonString(description) + ",\n";
    // With no daily records both dates are empty, and the member is left out instead of giving an
    // empty period.
    if (!first.empty() && !last.empty())
        p += "  \"period\": {\"start\": \"" + first + "\", \"end\": \"" + last + "\"},\n";
    p += std::string("  \"synthetic\": ") + (facts.synthetic ? "true" : "false") + ",\n";
    p += "  \"sources\": [\n";
    // The record lengths in these titles are fixed text and do not follow the recordSize that each
    // resource entry takes from its table.
    p += "    {\"title\": \"DRELMIKS.WN1, daily water-balance records of 81 characters\", \"path\": "
         "\"DRELMIKS.WN1\"},\n";
    p += "    {\"title\": \"DRELMIKS.WN2, moisture-profile records of 91 characters\", \"path\": "
         "\"DRELMIKS.WN2\"}\n";
    p += "  ],\n";
    p += "  \"resources\": [\n";
    p += ResourceEntry(facts.daily, "Daily water balance",
                  "One row per daily record of DRELMIKS.WN1, in file order: one row per day from 1 January 1963.") +
         ",\n";
    p += ResourceEntry(facts.profiles, "Soil-moisture profiles",
                  "One row per moisture-profile record of DRELMIKS.WN2, in file order: one row per observation "
                  "tube and sampling, in blocks of ten per sampling.") +
         "\n";
    return p + "  ]\n}\n";
}

}  // namespace table
