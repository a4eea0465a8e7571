#pragma once
// The program's own error box, for displays where SDL's message box cannot appear (on X11 that
// box needs the server's core fonts or zenity): a small window with the text and an OK button,
// drawn by the same Painter and glyphs as the graphics window. It is at most as wide as that
// window; a longer line is cut at its right edge.
#include <string>

// Shows `text` (lines ending in CR LF or LF) in a box captioned "Error" and waits, without
// polling, until Return, Space, Escape, a click on OK or the close box dismisses it. Needs SDL's
// video started on a real display; returns false, having shown nothing, when the box cannot
// be made.
bool ShowOwnErrorBox(const std::string& text);
