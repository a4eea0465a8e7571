/*
 * Turns the command line into a PlateOptions, or into a refusal with its reason in `why`.
 * ParseOptions has the arguments split by ReadCommandLine against one rule table, then takes the
 * values one by one, so the first bad one ends the reading and an option left out keeps its
 * default from the struct. Combinations that contradict each other are refused beside the option
 * that rules the others out. Nothing here opens the data: a day is checked for its form alone, and
 * ResolveDay later looks for it in the records.
 */
#include "options.h"

#include <cctype>
#include <charconv>
#include <map>
#include <string_view>

#include "command_line_reader.h"
#include "day_text.h"
#include "fields.h"

namespace {

// The cast matters: tolower is undefined for a negative char, which a byte above 127 is where char
// is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole text must be the number. from_chars stops at the first character it can't use, so the
// end is compared as well: "3x" is refused, as are "", " 3", "+3" and a number too large for int.
// Leading zeros pass, so "03" is 3.
std::optional<int> SmallNumber(const std::string& s, int lo, int hi) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

// The defaults named here are written out by hand and have to follow PlateOptions when those
// change; the length of the window comes from its constant. The two forms of the default day
// agree: 365 + 366 + 365 + 365 = 1461 days lead from 1963-01-01 to 1967-01-01.
std::string UsageText() {
    return "usage: drelmiks-plate [options]\n"
           "       drelmiks-plate --help | --version\n"
           "Renders plates of the lysimeter viewer to PNG files (640 x 480, the viewer's palette).\n"
           "\n"
           "  --data DIR          folder with DRELMIKS.WN1 and DRELMIKS.WN2 (default: .)\n"
           "  --lang nl|en|de     language of the captions (default: nl)\n"
           "  --lysimeter 1-4     lysimeter (default: 3)\n"
           "  --tube A|B|C|M      tube, or M for the mean of the tubes (default: M)\n"
           "  --cor               show the estimated surface-height correction\n"
           "  --day DAY           first day of the plate: a record number of the data\n"
           "                      (0 = 1963-01-01) or a date YYYY-MM-DD\n"
           "                      (default: 1461, 1967-01-01)\n"
           "  --to DAY            one plate per successive " + std::to_string(fields::kWindowDays) +
           "-day window from --day up to DAY\n"
           "  --keys LIST         run the whole program on these keys and write the picture\n"
           "                      at every key wait; LIST is comma-separated: up down left\n"
           "                      right enter esc space tab close home end pgup pgdn ins del\n"
           "                      f1..f10, or a single character\n"
           "  --at ADDRESS        run the whole program following a link to a plate, as the\n"
           "                      browser page does, and write the picture at the first key\n"
           "                      wait once it is there; ADDRESS is\n"
           "                      lang=nl|en|de&lysimeter=1-4&tube=A|B|C|M&cor=0|1&day=YYYY-MM-DD\n"
           "                      with an optional leading '#'; parts left out keep the\n"
           "                      program's start values\n"
           "  --out PREFIX        output name: PREFIX.png, or PREFIX-NNN.png for several\n"
           "                      pictures (default: plate)\n"
           "  --csv               beside each plate PNG, the plate's days as PREFIX.csv\n"
           "  --overview FILE     the whole record month by month as an SVG picture: the\n"
           "                      precipitation, and the drain, free water, sampling days\n"
           "                      and days that do not read of --lysimeter; takes --data,\n"
           "                      --lang and --lysimeter only\n"
           "  --help              this text\n"
           "  --version           the program's version\n";
}

// Splits at each comma and takes a token as a single character, a name from the table or a
// function key, in that order. Since the comma separates, the comma key itself has to be written
// by name.
std::optional<std::vector<Key>> ParseKeyList(const std::string& list, std::string& why) {
    static const std::map<std::string, Key> kNamed = {
        {"up", keys::Up},         {"down", keys::Down},     {"left", keys::Left},
        {"right", keys::Right},   {"enter", keys::Enter},   {"esc", keys::Escape},
        {"space", keys::Space},   {"tab", keys::Tab},       {"close", keys::Close},
        {"home", keys::Home},     {"end", keys::End},       {"pgup", keys::PageUp},
        {"pgdn", keys::PageDown}, {"ins", keys::Insert},    {"del", keys::Delete},
        {"comma", Key::Char(',')}};
    std::vector<Key> out;
    size_t start = 0;
    // The test is <= so that an empty token at the end is seen too: "a," and an empty list are
    // both refused as unknown key "", not quietly shortened.
    while (start <= list.size()) {
        // For the last token find gives npos, which min brings back to the list's length; start
        // then becomes length + 1 and the loop ends.
        const size_t end = std::min(list.find(',', start), list.size());
        const std::string token = list.substr(start, end - start);
        start = end + 1;
        // Taken before Lower, so "A" and "a" stay different keys and a lone "f" is a letter. The
        // length is in bytes: a character that UTF-8 writes in two is not a single one here and
        // falls through to the names.
        if (token.size() == 1) {
            out.push_back(Key::Char(static_cast<uint8_t>(token[0])));
            continue;
        }
        const std::string name = Lower(token);
        if (auto it = kNamed.find(name); it != kNamed.end()) {
            out.push_back(it->second);
        } else if (name.size() >= 2 && name[0] == 'f' && SmallNumber(name.substr(1), 1, 10)) {
            // "f10" leaves "10" and gives F10; "f11" lies outside 1..10 and ends as an unknown
            // key.
            out.push_back(keys::F(*SmallNumber(name.substr(1), 1, 10)));
        } else {
            why = "unknown key \"" + token + "\" in --keys";
            return std::nullopt;
        }
    }
    return out;
}

// A value is refused even when another option would make it unused: a bad --lang is reported
// before --overview is looked at.
std::optional<PlateOptions> ParseOptions(const std::vector<std::string>& args, std::string& why) {
    static constexpr OptionRule kRules[] = {
        kDataOption,      {"--lang", true},  {"--lysimeter", true}, {"--tube", true}, {"--cor", false},
        {"--day", true},  {"--to", true},    {"--keys", true},      {"--out", true},  {"--csv", false},
        {"--at", true},   {"--overview", true}};
    const auto line = ReadCommandLine(args, kRules, 0, why);
    if (!line) return std::nullopt;
    PlateOptions o;
    o.help = line->help;
    o.version = line->version;
    o.correction = line->has("--cor");
    o.csv = line->has("--csv");
    std::optional<std::string> data;
    if (!ReadDataFolder(*line, DataFolderForm::kOption, data, why)) return std::nullopt;
    o.dataDir = data.value_or(".");
    if (const std::string* v = line->value("--out")) o.out = *v;
    // The default is not empty, so this catches an empty name given with --out, which would
    // otherwise yield a file called ".png".
    if (o.out.empty()) {
        why = "--out needs a name, not an empty one";
        return std::nullopt;
    }
    if (const std::string* v = line->value("--day")) o.firstDay = *v;
    if (const std::string* v = line->value("--to")) o.lastDay = *v;
    // Only days given on the command line are tested, in this fixed order, whichever the user
    // wrote first. The text itself is kept, because turning a date into a record number needs the
    // open data set.
    for (const char* name : {"--day", "--to"}) {
        const std::string* v = line->value(name);
        if (v && ReadDayText(*v).form == DayForm::None) {
            why = std::string(name) + ": " + NoDayReason(*v);
            return std::nullopt;
        }
    }
    if (const std::string* v = line->value("--lang")) {
        const std::string l = Lower(*v);
        if (l == "nl") o.language = 1;
        else if (l == "en") o.language = 2;
        else if (l == "de") o.language = 3;
        else {
            why = "--lang takes nl, en or de, not \"" + *v + "\"";
            return std::nullopt;
        }
    }
    if (const std::string* v = line->value("--lysimeter")) {
        const auto n = SmallNumber(*v, 1, 4);
        if (!n) {
            why = "--lysimeter takes 1, 2, 3 or 4, not \"" + *v + "\"";
            return std::nullopt;
        }
        o.lysimeter = int16_t(*n);
    }
    if (const std::string* v = line->value("--tube")) {
        const std::string t = Lower(*v);
        // The position in "abcm" gives the tube: "C" is found at 2 and becomes 3. find also
        // accepts "" and "ab", both at 0, so the length has to be tested as well.
        const size_t tube = std::string_view("abcm").find(t);
        if (t.size() != 1 || tube == std::string_view::npos) {
            why = "--tube takes A, B, C or M, not \"" + *v + "\"";
            return std::nullopt;
        }
        o.tube = int16_t(tube + 1);
    }
    if (const std::string* v = line->value("--keys")) {
        o.keys = ParseKeyList(*v, why);
        if (!o.keys) return std::nullopt;
    }
    if (const std::string* v = line->value("--at")) {
        // A link may have several problems; the first is told.
        const ReadLink read = ReadPlateLink(*v);
        if (!read.problems.empty()) {
            why = "--at: " + read.problems.front();
            return std::nullopt;
        }
        o.at = read.link;
        // These are refused by their presence, even with a value equal to the link's own, so that
        // the plate has one source. --data and --out are left to combine with --at.
        for (const char* other : {"--lang", "--lysimeter", "--tube", "--cor", "--day", "--to", "--keys", "--csv"}) {
            if (line->has(other)) {
                why = std::string("--at takes the plate from its address; it takes no ") + other;
                return std::nullopt;
            }
        }
    }
    if (const std::string* v = line->value("--overview")) {
        if (v->empty()) {
            why = "--overview needs a file name, not an empty one";
            return std::nullopt;
        }
        o.overview = *v;
        // --out is in this list because the overview's file name comes with --overview itself.
        // --lang and --lysimeter are absent: the drawing uses both.
        for (const char* other : {"--tube", "--cor", "--day", "--to", "--keys", "--csv", "--at", "--out"}) {
            if (line->has(other)) {
                why = std::string("--overview draws the whole record; it takes no ") + other;
                return std::nullopt;
            }
        }
    }
    // By now o.keys can't stand together with --at or --overview, whose own lists have refused it.
    if (o.keys && (o.lastDay || o.csv)) {
        why = "--keys runs the program as a user would; it takes no --to or --csv";
        return std::nullopt;
    }
    return o;
}

ProgramTexts PlateTexts() {
    return {"drelmiks-plate", UsageText(), "Morvenbek lysimeter plates as PNG pictures"};
}
