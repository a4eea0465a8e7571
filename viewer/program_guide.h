#pragma once
// The program's key guide (key_guide.h): a press on the picture means what the bar waiting for a
// key makes of it (bar_presses.h), and a run given a link follows it (plate_link.h). Every run
// of the program has one, whatever its window.
#include <optional>
#include <vector>

#include "ProgramState.h"
#include "key_guide.h"
#include "plate_link.h"

class ProgramGuide : public KeyGuide {
public:
    explicit ProgramGuide(const ProgramState& state) : state_(state) {}

    // From the next key wait on, the run follows `link` until its plate is reached.
    void follow(const PlateLink& link) { follower_.emplace(link); }

    std::vector<Key> keysForPress(PicturePoint point) override;
    std::vector<Key> keysToFollow() override;

private:
    const ProgramState& state_;
    std::optional<LinkFollower> follower_;
};
