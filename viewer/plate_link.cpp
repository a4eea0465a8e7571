/*
 * Translates between address text and plate settings in both directions, and turns parsed settings
 * into key presses. ReadPlateLink splits an address and gives its key=value parts to ReadPart,
 * which fills a PlateLink; LinkFollower then compares that link with the live program state at a
 * key wait and answers with the keys for one remaining difference. PlateAddress goes the other
 * way, from state to text. Both directions share the language and tube tables, where position plus
 * one is the program's own number, so reordering a table changes what addresses mean.
 */
#include "plate_link.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "bar_presses.h"
#include "civil_date.h"

namespace {

constexpr std::array<std::string_view, 3> kLanguageCodes = {"nl", "en", "de"};
constexpr std::string_view kTubeLetters = "ABCM";

// Command cells (viewer/KEUZE.cpp): steps of days back from cell 1 and forward from cell 6, the
// exit, the lysimeters from cell 12, COR, the tubes from cell 17.
constexpr int16_t kFirstLysimeterCell = 12;
constexpr int16_t kCorrectionCell = 16;
constexpr int16_t kFirstTubeCell = 17;
struct DayStep {
    int32_t days;
    int16_t backCell, forwardCell;
};
// Largest step first, because the search in LinkFollower::next takes the first entry that fits.
// The closing one-day entry guarantees a match for any distance but zero.
constexpr DayStep kDaySteps[] = {{365, 1, 10}, {91, 2, 9}, {30, 3, 8}, {7, 4, 7}, {1, 5, 6}};

// Reads one part's value; the reason why not (without the part itself) when it is bad.
std::optional<std::string> ReadPart(PlateLink& link, std::string_view key, std::string_view value) {
    // A field is assigned only after its value has passed, so a refused part leaves its optional
    // unset and the program's start value stands.
    if (key == "lang") {
        const auto it = std::find(kLanguageCodes.begin(), kLanguageCodes.end(), value);
        if (it == kLanguageCodes.end()) return "the languages are nl, en and de";
        link.language = int16_t(it - kLanguageCodes.begin() + 1);
    } else if (key == "lysimeter") {
        if (value.size() != 1 || value[0] < '1' || value[0] > '4') return "the lysimeters are 1 to 4";
        link.lysimeter = int16_t(value[0] - '0');
    } else if (key == "tube") {
        // The size test keeps longer text such as "AB", which a substring search would find, from
        // passing as a tube. "M" is found at 3 and becomes tube 4.
        const std::size_t at = value.size() == 1 ? kTubeLetters.find(value[0]) : std::string_view::npos;
        if (at == std::string_view::npos) return "the tubes are A, B, C and M (the mean)";
        link.tube = int16_t(at + 1);
    } else if (key == "cor") {
        if (value != "0" && value != "1") return "the correction is 0 (off) or 1 (on)";
        link.correction = value == "1";
    } else if (key == "day") {
        const std::optional<int64_t> record = calendar::ReadDateCell(value);
        if (!record) return "a day is a date YYYY-MM-DD";
        // Record 0 is 1963-01-01, so an earlier date comes out negative. The upper bound below
        // makes the narrowing to 32 bits lossless.
        if (*record < 0) return "the records start on 1963-01-01";
        if (*record > INT32_MAX) return "the day lies past any record";
        link.firstDay = int32_t(*record);
    } else {
        return "unknown part (lang, lysimeter, tube, cor, day)";
    }
    return std::nullopt;
}

}  // namespace

ReadLink ReadPlateLink(std::string_view address) {
    if (!address.empty() && address.front() == '#') address.remove_prefix(1);
    ReadLink read;
    // Keys met so far, as views into the caller's text; they are needed only during this call.
    std::vector<std::string_view> seen;
    while (!address.empty()) {
        // Without a further '&' the search gives npos, which the minimum turns into the rest of
        // the text.
        const std::size_t end = std::min(address.find('&'), address.size());
        const std::string_view part = address.substr(0, end);
        // Skips the part and its '&', but never more than is left: "lang=en&cor=0" drops 8
        // characters, then 5 rather than 6, and the loop ends.
        address.remove_prefix(std::min(end + 1, address.size()));
        if (part.empty()) continue;  // "a=1&&b=2", or a trailing '&'
        const std::size_t equals = part.find('=');
        const std::string_view key = part.substr(0, equals);
        std::optional<std::string> problem;
        if (equals == std::string_view::npos) problem = "not key=value";
        else if (std::find(seen.begin(), seen.end(), key) != seen.end()) problem = "given before";
        else problem = ReadPart(read.link, key, part.substr(equals + 1));
        // A key counts as given even when its value was refused: "tube=X&tube=A" reports two
        // problems and sets no tube.
        if (equals != std::string_view::npos) seen.push_back(key);
        if (problem) read.problems.push_back(std::string(part) + ": " + *problem + "; left out");
    }
    return read;
}

std::string PlateAddress(const ProgramState& state) {
    const BarWait& wait = state.waiting;
    if (wait.bar == WaitingBar::None) return {};
    if (wait.bar == WaitingBar::Language) {
        // The cell becomes a table index, so one outside the three languages gives an empty
        // address.
        if (wait.cell < 1 || wait.cell > 3) return {};
        return "lang=" + std::string(kLanguageCodes[std::size_t(wait.cell - 1)]);
    }
    const UNTVOCH0::Variables& d = state.data;
    std::string address = "lang=" + std::string(kLanguageCodes[std::size_t(std::clamp<int16_t>(state.main.TAAL, 1, 3) - 1)]);
    address += "&lysimeter=" + std::to_string(d.LYSIM);
    address += "&tube=" + std::string(1, kTubeLetters[std::size_t(std::clamp<int16_t>(d.BUIS, 1, 4) - 1)]);
    address += d.COR ? "&cor=1" : "&cor=0";
    const std::string day = calendar::IsoDate(calendar::DateOfRecord(wait.firstDay));
    if (!day.empty()) address += "&day=" + day;
    return address;
}

// Each call works from the state as it is now and returns keys for the first difference found, so
// those keys must have taken effect before the next call. Days come last, after lysimeter, tube
// and correction agree.
std::vector<Key> LinkFollower::next(const ProgramState& state) {
    const BarWait& wait = state.waiting;
    if (arrived_) return {};
    if (wait.bar == WaitingBar::Language) {
        if (languageChosen_) return {};
        languageChosen_ = true;
        // The language screen needs a choice before any plate appears, so a link without a
        // language takes cell 1, Dutch.
        return KeysToCell(wait.cell, link_.language.value_or(1));
    }
    if (wait.bar != WaitingBar::Command) return {};
    const UNTVOCH0::Variables& d = state.data;
    // Lysimeter 3 gives cell 12 + 3 - 1 = 14; in the same way tube M (4) gives cell 20.
    if (link_.lysimeter && *link_.lysimeter != d.LYSIM)
        return KeysToCell(wait.cell, int16_t(kFirstLysimeterCell + *link_.lysimeter - 1));
    if (link_.tube && *link_.tube != d.BUIS) return KeysToCell(wait.cell, int16_t(kFirstTubeCell + *link_.tube - 1));
    // One cell switches the correction both ways, so it is chosen only while the state differs.
    if (link_.correction && *link_.correction != d.COR) return KeysToCell(wait.cell, kCorrectionCell);
    if (link_.firstDay) {
        const int64_t distance = int64_t(*link_.firstDay) - wait.firstDay;
        const int64_t away = std::llabs(distance);
        // Another step is taken only if the last one came closer; otherwise a day the window
        // cannot start on would be tried forever. From 100 days away the steps are 91, 7, 1 and 1.
        if (away != 0 && (!lastDistance_ || away < *lastDistance_)) {
            lastDistance_ = away;
            const DayStep* step = std::find_if(std::begin(kDaySteps), std::end(kDaySteps),
                                               [away](const DayStep& s) { return s.days <= away; });
            return KeysToCell(wait.cell, distance > 0 ? step->forwardCell : step->backCell);
        }
    }
    // Final for this follower: later waits get no keys, even if the reader moves to another plate.
    arrived_ = true;
    return {};
}
