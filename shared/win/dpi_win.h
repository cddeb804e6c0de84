#pragma once
// Windows designed at 96 DPI, laid out at the system's DPI.
#include <windows.h>

#include "shared/win/window_win.h"

namespace qb::win {

// The screen's dots per inch (LOGPIXELSX), 96 when it cannot be read.
int SystemDpi();

// The control with its box scaled from 96 DPI to the DPI.
ControlArgs AtDpi(ControlArgs args, int dpi);

// Widens a fixed-size label to hold its one-line text in its font (after `room` pixels taken
// before the text, such as a check box's mark), or, for a label that wraps its words, makes it
// tall enough for every line; never makes it smaller.
void GrowLabelToText(HWND label, bool wraps, int room = 0);

// Moves `follower` right until it starts `gap` pixels after `leader` ends (a value after its
// caption); never back.
void KeepRightOf(HWND follower, HWND leader, int gap);
// Moves the top edge of `follower` down to the bottom of `leader` (a text that grew into it),
// keeping its bottom edge where it was: it gets lower, down to no height at all.
void KeepTopBelow(HWND follower, HWND leader);

// The bitmap of the artwork set made for the DPI (resource designId, plus the set's offset);
// the 100 % bitmap when that set is missing. Null when neither loads.
HBITMAP LoadArtworkBitmap(HINSTANCE instance, int designId, int dpi);

}  // namespace qb::win
