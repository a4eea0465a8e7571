#pragma once
// What the screen shows, in words of the chosen language, from the program's state (never from
// the pixels): for a reader who cannot see the picture. The language screen names its
// highlighted language; a plate names its lysimeter, its tube or the mean, the correction, its
// first and last day and the highlighted command.
#include <string>
#include <string_view>

#include "ProgramState.h"

// One or two sentences in UTF-8; empty while no bar waits for a key.
std::string ScreenWords(const ProgramState& state);

// The name of a month (1 to 12) in a language (1 Dutch, 2 English, 3 German), UTF-8.
std::string_view MonthName(int16_t language, int month);
