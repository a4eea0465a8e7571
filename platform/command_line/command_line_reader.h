#pragma once
// The rules by which every program of the system reads its command line, so that a user meets
// the same ones in each: an option is a word that begins with "--" and takes its value, if it
// has one, as the next word or after "=" ("--data DIR", "--data=DIR"); each option may be given
// once; --help (also -h) and --version belong to every program; other words are the program's
// arguments, as many as it takes. Plain C++: every build of every program uses it.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One option a program takes besides --help and --version.
struct OptionRule {
    std::string_view name;  // with its dashes: "--data"
    bool takesValue = false;
};

// A command line that keeps the rules: what it gives, for the program to interpret.
struct CommandLine {
    std::vector<std::pair<std::string, std::string>> options;  // in the order given; a flag's value is ""
    std::vector<std::string> arguments;                        // the words that are no option
    bool help = false;
    bool version = false;

    bool has(std::string_view name) const;
    // The value of option `name`, or nullptr when it was not given.
    const std::string* value(std::string_view name) const;
};

// The option of every program that reads the record files: "--data DIR", the folder that holds
// them. Such a program lists it among its rules and takes the folder with ReadDataFolder, so the
// option reads and is refused alike in each.
inline constexpr OptionRule kDataOption{"--data", true};

// Where a program takes its data folder from.
enum class DataFolderForm {
    kOption,         // --data DIR only
    kOptionOrAlone,  // --data DIR, or DIR alone as the one argument
};

// The data folder `line` names, into `folder`; nullopt when it names none. false with the reason
// in `why` for an empty name ("--data needs a folder, not an empty name") and, for
// kOptionOrAlone, a folder given both ways.
bool ReadDataFolder(const CommandLine& line, DataFolderForm form, std::optional<std::string>& folder,
                    std::string& why);

// Reads `args` (without the program's name) by `rules`, taking at most `maxArguments` words
// that are no option. nullopt with the reason in `why` for an unknown option, a missing value, a
// value given to an option that takes none, an option given twice, or a word too many.
std::optional<CommandLine> ReadCommandLine(const std::vector<std::string>& args, std::span<const OptionRule> rules,
                                           std::size_t maxArguments, std::string& why);
