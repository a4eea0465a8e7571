#pragma once
// JSON as far as the tables' package descriptor needs it: quoting a text for writing, and a
// small reader that the import uses to find what the export left in the descriptor.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace table {

// `text` (UTF-8) as a JSON string, quotes included.
std::string JsonString(std::string_view text);

struct JsonValue {
    enum class Type { kNull, kBool, kNumber, kString, kArray, kObject } type = Type::kNull;
    std::string text;  // a string's value, or a number's or a literal's writing
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue, std::less<>> members;

    const JsonValue* member(std::string_view name) const;
};

// Reads a whole JSON text; nothing with the reason (and its line) in `why` when it is not one.
// Nesting is limited, so that no text can exhaust the stack.
std::optional<JsonValue> ReadJson(std::string_view text, std::string& why);

}  // namespace table
