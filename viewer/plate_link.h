#pragma once
// A link to a plate: an address such as "lang=en&lysimeter=2&tube=M&cor=0&day=1967-03-01" (a
// leading '#' allowed), and the course that brings a run there by the program's own keys.
//
// Parts: lang nl|en|de, lysimeter 1..4, tube A|B|C|M, cor 0|1, day YYYY-MM-DD (a real date from
// 1963-01-01; the plate's first day). Each part is optional; one that is left out keeps the
// program's start value. A bad part, an unknown key or a key given twice is a problem, and the
// part is left out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramState.h"
#include "keys.h"

struct PlateLink {
    std::optional<int16_t> language;   // 1 Dutch, 2 English, 3 German
    std::optional<int16_t> lysimeter;  // 1 to 4
    std::optional<int16_t> tube;       // 1 A, 2 B, 3 C, 4 M (the mean)
    std::optional<bool> correction;
    std::optional<int32_t> firstDay;   // record number: days after 1963-01-01

    // No part at all: nothing to follow, the reader chooses.
    bool empty() const { return !language && !lysimeter && !tube && !correction && !firstDay; }
};

struct ReadLink {
    PlateLink link;
    // One a bad part, in English: "lysimeter=7: the lysimeters are 1 to 4; left out".
    std::vector<std::string> problems;
};

ReadLink ReadPlateLink(std::string_view address);

// The address of what the run shows while a bar waits: "lang=xx" on the language screen (the
// highlighted language), all five parts on a plate; empty while no bar waits.
std::string PlateAddress(const ProgramState& state);

// Follows a link at each key wait: the language cell and Enter on the language screen; then on
// the command bar the cells of the lysimeter, the tube and COR where they differ, then steps of
// days, the largest (365, 91, 30, 7, 1) that does not pass the day, until the plate starts
// there or a step brings it no closer (the window rule held it back).
class LinkFollower {
public:
    explicit LinkFollower(const PlateLink& link) : link_(link) {}

    // The keys for the next step from the wait `state` is in; none once the plate is reached.
    std::vector<Key> next(const ProgramState& state);

private:
    PlateLink link_;
    bool languageChosen_ = false;
    std::optional<int64_t> lastDistance_;
    bool arrived_ = false;
};
