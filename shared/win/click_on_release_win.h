#pragma once
// Clicks as pictures and labels take them: pressing the button over a control and releasing it
// over the same control reports a click (WM_COMMAND, STN_CLICKED, the control's id) to its
// parent, so a long action run from the click starts after the mouse has been let go. Released
// anywhere else it reports nothing, except over the control's drop target (when it has one and
// that is shown), which then reports a click of its own: a drop onto it.
#include <windows.h>

namespace qb::win {

void ReportClickOnRelease(HWND control, HWND dropTarget = nullptr);

}  // namespace qb::win
