#pragma once
// Clicks as the portable window's pictures and labels take them: pressing the button over a
// control and releasing it over the same control reports a click (WM_COMMAND, STN_CLICKED, the
// control's id) to its parent. Released anywhere else it reports nothing, except over the
// control's drop target, which then reports a click of its own (a drop onto it).
#include <windows.h>

namespace qbp {

void ReportClickOnRelease(HWND control, HWND dropTarget = nullptr);

// True while the button pressed over the control is still held.
bool PressedOver(HWND control);

}  // namespace qbp
