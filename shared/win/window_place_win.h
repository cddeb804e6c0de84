#pragma once
// Sizes and places of windows and controls, in pixels.
#include <windows.h>

namespace qb::win {

// The outer size of a window whose client area is width x height.
SIZE OuterSizeForClient(int width, int height, DWORD style, DWORD exStyle);

// Moves the window so that its centre is that of the reference window (the screen when null),
// kept on the screen.
void CentreOn(HWND window, HWND reference);

// The control's rectangle in its parent's client coordinates.
RECT RectInParent(HWND control);

// Makes a label exactly as large as its text in its font (an auto-sized label).
void FitLabelToText(HWND label);

}  // namespace qb::win
