/*
 * Answers key-guide requests from the live program state: presses go to the waiting bar's rules,
 * link steps to the follower, if there is one.
 */
#include "program_guide.h"

#include "bar_presses.h"

std::vector<Key> ProgramGuide::keysForPress(PicturePoint point) { return KeysForPressOn(state_.waiting, point); }

std::vector<Key> ProgramGuide::keysToFollow() { return follower_ ? follower_->next(state_) : std::vector<Key>{}; }
