/*
 * Reads JSON by recursive descent, and quotes text for writing it. `document` calls `read`, which
 * looks at the next character and goes on to `object`, `array` or `string`; the first two call
 * `read` again one level deeper. They share the cursor `at_`, which only moves forward, and
 * `why_`, the reason for a failure. These four return false only after `fail` has recorded a
 * reason, and their callers then give up at once.
 */
#include "json_value.h"

#include "cell_text.h"

namespace table {
namespace {

// The outermost value has depth 0, so depths 0 to 64 are read: 65 arrays inside one another pass
// if the innermost is empty, while a 66th is refused.
constexpr int kMaxDepth = 64;

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    std::optional<JsonValue> document(std::string& why) {
        JsonValue value;
        if (!read(value, 0) || (skipSpace(), at_ != text_.size() && fail("text after the JSON value"))) {
            why = "line " + std::to_string(line()) + ": " + why_;
            return std::nullopt;
        }
        return value;
    }

private:
    bool fail(std::string why) {
        // The first reason wins, being the closest to the trouble: a bad escape in a member name
        // is reported by `string`, and the reason `object` gives afterwards is dropped.
        if (why_.empty()) why_ = std::move(why);
        return false;
    }
    int line() const {
        int n = 1;
        for (std::size_t i = 0; i < at_ && i < text_.size(); ++i) n += text_[i] == '\n';
        return n;
    }
    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool take(char c) {
        // White space is skipped even when `c` does not follow, so a failure reported next carries
        // the line of the character found instead.
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool read(JsonValue& value, int depth) {
        if (depth > kMaxDepth) return fail("nested too deeply");
        skipSpace();
        if (at_ == text_.size()) return fail("a value is missing");
        const char c = text_[at_];
        if (c == '{') return object(value, depth);
        if (c == '[') return array(value, depth);
        if (c == '"') {
            value.type = JsonValue::Type::kString;
            return string(value.text);
        }
        for (std::string_view literal : {"null", "true", "false"}) {
            if (text_.substr(at_, literal.size()) == literal) {
                value.type = literal == "null" ? JsonValue::Type::kNull : JsonValue::Type::kBool;
                value.text = literal;
                at_ += literal.size();
                return true;
            }
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && std::string_view("+-.0123456789eE").find(text_[at_]) != std::string_view::npos) ++at_;
        if (at_ == start) return fail("a value must be an object, array, string, number, true, false or null");
        // The number stays as written, so 12.50 keeps its last zero and nothing is lost to
        // rounding; converting it is left to the user of the value.
        value.type = JsonValue::Type::kNumber;
        value.text = text_.substr(start, at_ - start);
        return true;
    }

    bool object(JsonValue& value, int depth) {
        value.type = JsonValue::Type::kObject;
        ++at_;
        // An empty object has to be settled here, because the loop demands a name on each turn;
        // for the same reason a comma right before the closing brace is refused.
        if (take('}')) return true;
        do {
            skipSpace();
            std::string name;
            if (at_ == text_.size() || text_[at_] != '"' || !string(name)) return fail("a member name in quotes");
            if (!take(':')) return fail("a colon after a member name");
            if (!read(value.members[name], depth + 1)) return false;
        } while (take(','));
        return take('}') || fail("a comma or a closing brace");
    }

    bool array(JsonValue& value, int depth) {
        value.type = JsonValue::Type::kArray;
        ++at_;
        if (take(']')) return true;
        do {
            value.items.emplace_back();
            // The reference to the last item stays valid during the call, since a nested read adds
            // to that item's own list and not to this one.
            if (!read(value.items.back(), depth + 1)) return false;
        } while (take(','));
        return take(']') || fail("a comma or a closing bracket");
    }

    bool string(std::string& out) {
        ++at_;
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] != '"') {
            const char c = text_[at_++];
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // UTF-8 text would be taken for control characters.
            if ((unsigned char)c < 0x20) return fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash at the very end has nothing after it; the check below the loop then
            // reports the open string.
            if (at_ == text_.size()) break;
            const char e = text_[at_++];
            static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
            if (const std::size_t k = kFrom.find(e); k != std::string_view::npos) {
                out += kTo[k];
            } else if (e == 'u') {
                const std::optional<char32_t> point = hex4();
                if (!point) return fail("\\u and four hex digits");
                char32_t c32 = *point;
                if (c32 >= 0xD800 && c32 <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
                    at_ += 2;
                    const std::optional<char32_t> low = hex4();
                    if (!low || *low < 0xDC00 || *low > 0xDFFF) return fail("a surrogate pair");
                    c32 = 0x10000 + ((c32 - 0xD800) << 10) + (*low - 0xDC00);
                } else if (c32 >= 0xD800 && c32 <= 0xDFFF) {
                    return fail("a surrogate pair");
                }
                AppendUtf8(out, c32);
            } else {
                return fail("an escape \\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t or \\uXXXX");
            }
        }
        if (at_ == text_.size()) return fail("a string that is not closed");
        ++at_;
        // The source bytes between the quotes are checked, not `out`; `at_` is already past the
        // closing quote, hence the - 1.
        if (!IsUtf8(std::string_view(text_).substr(start, at_ - start - 1))) return fail("text that is not UTF-8");
        return true;
    }

    std::optional<char32_t> hex4() {
        if (at_ + 4 > text_.size()) return std::nullopt;
        char32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_ + std::size_t(i)];
            const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + char32_t(d);
        }
        at_ += 4;
        return v;
    }

    // Only a view: the caller's text must outlive the reader. The values read hold their own
    // strings and do not depend on it.
    std::string_view text_;
    std::size_t at_ = 0;
    std::string why_;
};

}  // namespace

std::string JsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : text) {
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

const JsonValue* JsonValue::member(std::string_view name) const {
    // Null both for a missing name and for a value that is no object, whose map is empty. The
    // pointer leads into this value's map and is good only as long as that entry lives.
    const auto it = members.find(name);
    return it == members.end() ? nullptr : &it->second;
}

std::optional<JsonValue> ReadJson(std::string_view text, std::string& why) { return JsonReader(text).document(why); }

}  // namespace table
