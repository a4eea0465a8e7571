/*
 * Sorts a program's arguments into plain arguments, help and version flags, and named options
 * checked against the caller's rules. Reading stops at the first mistake, with the reason in
 * `why`; --help does not end it, so a later mistake still fails. ReadDataFolder works on the
 * finished result and takes the folder from the data option or, where the form allows, from the
 * first plain argument.
 */
#include "command_line_reader.h"

#include <algorithm>

namespace {

constexpr std::string_view kHelp = "--help";
constexpr std::string_view kVersion = "--version";

}  // namespace

bool CommandLine::has(std::string_view name) const { return value(name) != nullptr; }

// Null means the option was not given; one given without a value yields an empty string. The
// pointer leads into `options`, so it must not outlive this object.
const std::string* CommandLine::value(std::string_view name) const {
    for (const auto& [given, value] : options)
        if (given == name) return &value;
    return nullptr;
}

std::optional<CommandLine> ReadCommandLine(const std::vector<std::string>& args, std::span<const OptionRule> rules,
                                           std::size_t maxArguments, std::string& why) {
    CommandLine line;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Only the first equals sign splits: --data=a=b gives --data and a=b.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
        }
        // A lone dash goes on as an option name, while an empty argument is a plain one.
        if (!name.starts_with("-")) {
            if (line.arguments.size() >= maxArguments) {
                why = "unexpected argument \"" + args[i] + "\"";
                return std::nullopt;
            }
            line.arguments.push_back(args[i]);
            continue;
        }
        // Renamed before the check for repeats, so -h followed by --help counts as given twice.
        if (name == "-h") name = kHelp;
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const OptionRule& r) { return r.name == name; });
        const bool known = rule != rules.end() || name == kHelp || name == kVersion;
        if (!known) {
            why = "unknown option " + name;
            return std::nullopt;
        }
        const bool takesValue = rule != rules.end() && rule->takesValue;
        // An empty value is still a value: --help= is refused.
        if (!takesValue && value) {
            why = name + " takes no value";
            return std::nullopt;
        }
        if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
            why = name + " is given twice";
            return std::nullopt;
        }
        seen.push_back(name);
        if (takesValue && !value) {
            if (i + 1 >= args.size()) {
                why = name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];  // taken as it stands, even when it begins with a dash
        }
        if (name == kHelp)
            line.help = true;
        else if (name == kVersion)
            line.version = true;
        else
            line.options.emplace_back(name, value.value_or(""));
    }
    return line;
}

bool ReadDataFolder(const CommandLine& line, DataFolderForm form, std::optional<std::string>& folder,
                    std::string& why) {
    // Cleared first, so a failure or an absent folder never leaves the caller's earlier value.
    folder.reset();
    const std::string* given = line.value(kDataOption.name);
    if (form == DataFolderForm::kOptionOrAlone && !line.arguments.empty()) {
        if (given) {
            why = "the folder is given twice: with --data and as \"" + line.arguments.front() + "\"";
            return false;
        }
        given = &line.arguments.front();
    }
    if (given && given->empty()) {
        why = "--data needs a folder, not an empty name";
        return false;
    }
    if (given) folder = *given;
    return true;
}
