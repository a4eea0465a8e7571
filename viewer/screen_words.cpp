/*
 * Builds a spoken-style description of the screen from the program state and fixed word tables in
 * Dutch, English and German. ScreenWords picks the sentence by the bar that is waiting:
 * LanguageScreen for the language choice, Plate for the command bar, and nothing otherwise.
 * Inside, languages are counted from 0 to index the tables, while the program state and MonthName
 * count them from 1. Each language has its own sentence template, so a change in wording has to be
 * made in all three.
 */
#include "screen_words.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "civil_date.h"
#include "fields.h"

namespace {

// The outer index is the language spoken, the inner one the language named. LanguageScreen reads
// the diagonal, where each language names itself.
constexpr std::array<std::array<std::string_view, 3>, 3> kLanguageNames = {{
    {"Nederlands", "Engels", "Duits"},
    {"Dutch", "English", "German"},
    {"Niederländisch", "Englisch", "Deutsch"},
}};

// Rows follow the language order Dutch, English, German; January is at index 0.
constexpr std::array<std::array<std::string_view, 12>, 3> kMonths = {{
    {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september", "oktober",
     "november", "december"},
    {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
     "November", "December"},
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November",
     "Dezember"},
}};

// The twenty commands of the bar, in cell order.
constexpr std::array<std::array<std::string_view, 20>, 3> kCommands = {{
    {"een jaar terug", "drie maanden terug", "een maand terug", "een week terug", "een dag terug",
     "een dag verder", "een week verder", "een maand verder", "drie maanden verder", "een jaar verder",
     "stoppen", "lysimeter 1", "lysimeter 2", "lysimeter 3", "lysimeter 4", "correctie aan of uit", "buis A",
     "buis B", "buis C", "gemiddelde van de buizen"},
    {"one year back", "three months back", "one month back", "one week back", "one day back",
     "one day forward", "one week forward", "one month forward", "three months forward", "one year forward",
     "exit", "lysimeter 1", "lysimeter 2", "lysimeter 3", "lysimeter 4", "correction on or off", "tube A",
     "tube B", "tube C", "mean of the tubes"},
    {"ein Jahr zurück", "drei Monate zurück", "einen Monat zurück", "eine Woche zurück", "einen Tag zurück",
     "einen Tag vor", "eine Woche vor", "einen Monat vor", "drei Monate vor", "ein Jahr vor", "beenden",
     "Lysimeter 1", "Lysimeter 2", "Lysimeter 3", "Lysimeter 4", "Korrektur ein oder aus", "Rohr A", "Rohr B",
     "Rohr C", "Mittel der Rohre"},
}};

// Takes the language counted from 0. German puts a full stop after the day: "1. März 1967" against
// "1 maart 1967".
std::string Date(int language, int64_t record) {
    const calendar::CivilDate date = calendar::DateOfRecord(record);
    const std::string day = std::to_string(date.day);
    const std::string month(kMonths[std::size_t(language)][std::size_t(date.month - 1)]);
    const std::string year = std::to_string(date.year);
    if (language == 2) return day + ". " + month + " " + year;
    return day + " " + month + " " + year;
}

// The cell must be 1 to 3, since it indexes the name table; ScreenWords clamps it before the call.
std::string LanguageScreen(int16_t cell) {
    const int l = cell - 1;  // the highlighted language speaks
    const std::string name(kLanguageNames[std::size_t(l)][std::size_t(l)]);
    switch (l) {
        case 0: return "Kies een taal. " + name + " is gemarkeerd.";
        case 1: return "Choose a language. " + name + " is highlighted.";
        default: return "Wählen Sie eine Sprache. " + name + " ist markiert.";
    }
}

std::string Plate(const ProgramState& state) {
    // TAAL, the tube and the cell are clamped before they become indexes, so an unexpected value
    // in the state still gives a sentence.
    const int l = std::clamp<int>(state.main.TAAL, 1, 3) - 1;
    const UNTVOCH0::Variables& d = state.data;
    const BarWait& wait = state.waiting;
    const std::string lysimeter = "Lysimeter " + std::to_string(d.LYSIM);
    const int tube = std::clamp<int>(d.BUIS, 1, 4);
    // The tube's words are borrowed from the command table, where cells 17 to 20 sit at indexes 16
    // to 19: tube 4 reads index 19, the mean.
    const std::string tubeWords(kCommands[std::size_t(l)][std::size_t(16 + tube - 1)]);
    const std::string command(kCommands[std::size_t(l)][std::size_t(std::clamp<int>(wait.cell, 1, 20) - 1)]);
    // The window shows 93 days, or as far as a shorter file goes.
    const int64_t first = wait.firstDay;
    // The last day is inclusive, hence the minus one: a window from record 0 ends at record 92,
    // 1963-04-03. If the file ends before the first day, last falls below first and the sentence
    // says there are no days.
    const int64_t last = std::min<int64_t>(first + fields::kWindowDays - 1, d.XRECNR);
    std::string days;
    switch (l) {
        case 0:
            days = last < first ? "geen dagen" : "van " + Date(l, first) + " tot en met " + Date(l, last);
            return lysimeter + ", " + tubeWords + ", correctie " + (d.COR ? "aan" : "uit") + ", " + days +
                   ". Gemarkeerd: " + command + ".";
        case 1:
            days = last < first ? "no days" : "from " + Date(l, first) + " to " + Date(l, last);
            return lysimeter + ", " + tubeWords + ", correction " + (d.COR ? "on" : "off") + ", " + days +
                   ". Highlighted: " + command + ".";
        default:
            days = last < first ? "keine Tage" : "vom " + Date(l, first) + " bis zum " + Date(l, last);
            return lysimeter + ", " + tubeWords + ", Korrektur " + (d.COR ? "ein" : "aus") + ", " + days +
                   ". Markiert: " + command + ".";
    }
}

}  // namespace

std::string ScreenWords(const ProgramState& state) {
    // The two bars number their cells differently, 1 to 3 for languages and 1 to 20 for commands,
    // so the bar decides how the cell is read.
    switch (state.waiting.bar) {
        case WaitingBar::Language: return LanguageScreen(std::clamp<int16_t>(state.waiting.cell, 1, 3));
        case WaitingBar::Command: return Plate(state);
        case WaitingBar::None: break;
    }
    return {};
}

// Both arguments count from 1 and index the table directly, so the caller must keep them in range.
// The view points into a constant table and stays valid for the whole run.
std::string_view MonthName(int16_t language, int month) {
    return kMonths[std::size_t(language - 1)][std::size_t(month - 1)];
}
