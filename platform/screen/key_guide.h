#pragma once
// What the program makes of input that is not a key: a press on the picture, and a course the
// run follows on its own (a link to a plate). Both reach the key reader as keys the program
// already understands, handed over one per key wait, as a person typing them would: the key
// reader throws away type-ahead at every step, so a burst of keys would mostly be lost.
#include <vector>

#include "backend.h"
#include "keys.h"

class KeyGuide {
public:
    virtual ~KeyGuide() = default;
    // The keys a press at `point` stands for; none where the press means nothing.
    virtual std::vector<Key> keysForPress(PicturePoint point) = 0;
    // The keys the run is to follow on its own from this key wait; none when there are none.
    virtual std::vector<Key> keysToFollow() = 0;
};
