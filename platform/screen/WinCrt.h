#pragma once
// The key reader over the keys typed into the graphics window of the current run.
// Both calls first present the picture, so the user never waits in front of a half-drawn screen.
// ReadKey also hands over the keys a press on the picture or a followed link stands for
// (key_guide.h), one per call that would otherwise wait; KeyPressed never sees those.
bool KeyPressed();
char ReadKey();
