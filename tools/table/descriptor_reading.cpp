#include "descriptor_reading.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

#include "cell_text.h"
#include "datapackage.h"
#include "decimal_text.h"
#include "record_table.h"

namespace table {
namespace {

// What one member of resources[] says of its record file.
struct Resource {
    std::optional<std::string> path;
    std::optional<int64_t> records;
    bool trailingGiven = false;
    std::optional<std::string> trailing;  // nothing where it is no text
};

// Walks the descriptor as the parser reads it, without building it: every object's member names
// are kept to find one given twice, and only resources[i].path and resources[i].recordFile's
// records and trailingBytes are taken.
class DescriptorWalk : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit DescriptorWalk(std::string_view text) : text_(text) {}

    std::vector<Resource> resources;
    std::string problem;

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t n) override { return number(n >= 0 ? std::optional<int64_t>(n) : std::nullopt); }
    bool number_unsigned(number_unsigned_t n) override {
        return number(n <= uint64_t(INT64_MAX) ? std::optional<int64_t>(int64_t(n)) : std::nullopt);
    }
    bool number_float(number_float_t, const string_t& text) override { return number(ReadUnits(text, 1)); }
    bool string(string_t& text) override {
        if (Resource* r = at({"resources", "", "path"})) r->path = text;
        if (Resource* r = at({"resources", "", kRecordFileMember, kTrailingMember})) r->trailing = text;
        return value();
    }
    bool binary(binary_t&) override { return value(); }

    bool start_object(std::size_t) override {
        if (frames_.size() == 2 && frames_[0].key == "resources" && !frames_[1].object) resources.emplace_back();
        count();
        frames_.push_back({true, {}, {}, 0});
        return true;
    }
    bool key(string_t& name) override {
        Frame& f = frames_.back();
        if (!f.names.insert(name).second) {
            problem = ": the member \"" + name + "\" is given twice in " + Place() +
                      "; a descriptor gives each member once";
            return false;
        }
        f.key = name;
        if (Resource* r = at({"resources", "", kRecordFileMember, kTrailingMember})) r->trailingGiven = true;
        return true;
    }
    bool end_object() override {
        frames_.pop_back();
        return done();
    }
    bool start_array(std::size_t) override {
        count();
        frames_.push_back({false, {}, {}, 0});
        return true;
    }
    bool end_array() override {
        frames_.pop_back();
        return done();
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) override {
        position_ = position;
        std::string what = e.what();
        // The library's words after its own place ("...parse error at line 2, column 0: ").
        const std::size_t words = what.find(": ");
        if (words != std::string::npos) what.erase(0, words + 2);
        problem = ", line " + std::to_string(Line()) + ": " +
                  (what.find("unexpected end of input") != std::string::npos
                       ? "the text ends where a value is missing (" + what + ")"
                       : "no JSON (" + what + ")");
        return false;
    }

private:
    struct Frame {
        bool object;
        std::string key;              // the member being read, in an object
        std::set<std::string> names;  // the members read so far, in an object
        std::size_t items = 0;        // the items read so far, in an array
    };

    // Where the parser is, as a reader would name the object: "the package", "resources[1]".
    std::string Place() const {
        std::string place;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            if (f.object) {
                if (!place.empty()) place += '.';
                place += f.key;
            } else {
                place += '[';
                place += std::to_string(f.items - 1);
                place += ']';
            }
        }
        return place.empty() ? "the package" : place;
    }

    // The line of the place the parser has come to.
    int64_t Line() const {
        const std::string_view read = text_.substr(0, std::min(position_, text_.size()));
        return 1 + std::count(read.begin(), read.end(), '\n');
    }
    // The resource whose member the parser reads when its place is `path` (member names from
    // the root; "" for an item of resources[]).
    Resource* at(std::initializer_list<std::string_view> path) {
        if (frames_.size() != path.size()) return nullptr;
        std::size_t i = 0;
        for (std::string_view name : path) {
            const Frame& f = frames_[i++];
            if (f.object != !name.empty() || (f.object && f.key != name)) return nullptr;
        }
        return resources.empty() ? nullptr : &resources.back();
    }
    bool number(std::optional<int64_t> n) {
        if (Resource* r = at({"resources", "", kRecordFileMember, "records"})) r->records = n;
        return value();
    }
    // An object or array has been read: it was counted as it began.
    bool done() {
        if (!frames_.empty()) frames_.back().key.clear();
        return true;
    }
    // A value begins: an array counts it.
    void count() {
        if (!frames_.empty() && !frames_.back().object) ++frames_.back().items;
    }
    // A value has been read: the member it was of is done.
    bool value() {
        if (!frames_.empty()) frames_.back().key.clear();
        count();
        return true;
    }

    std::string_view text_;
    std::vector<Frame> frames_;
    std::size_t position_ = 0;
};

}  // namespace

bool ReadDescriptor(std::string_view text, Described& daily, Described& profiles, std::string& why) {
    DescriptorWalk walk(text);
    if (!nlohmann::json::sax_parse(text, &walk, nlohmann::json::input_format_t::json, true) || !walk.problem.empty()) {
        why = "datapackage.json" + (walk.problem.empty() ? std::string(": no JSON") : walk.problem);
        return false;
    }
    for (const Resource& resource : walk.resources) {
        const RecordTable* t = !resource.path                             ? nullptr
                               : *resource.path == DailyTable().csvName    ? &DailyTable()
                               : *resource.path == ProfileTable().csvName ? &ProfileTable()
                                                                          : nullptr;
        if (!t) continue;
        Described& described = t == &DailyTable() ? daily : profiles;
        if (resource.records) described.records = *resource.records;
        if (!resource.trailingGiven) continue;
        std::string problem;
        std::optional<std::string> bytes;
        std::size_t end = 0;
        if (resource.trailing) bytes = UnescapedBytes(*resource.trailing + '"', '"', end, problem);
        if (!bytes || end != resource.trailing->size() || int(bytes->size()) >= t->recordSize) {
            why = "datapackage.json, " + *resource.path + " " + kTrailingMember +
                  ": expected an escaped text of fewer than " + std::to_string(t->recordSize) + " bytes" +
                  (resource.trailing && !bytes ? " (" + problem + ")" : "");
            return false;
        }
        described.tail = *bytes;
    }
    return true;
}

}  // namespace table
