#pragma once
// Names that screen readers read for controls whose own text says nothing (pictures) or the
// wrong thing (edit boxes, which otherwise take the text of the control created before them).
#include <windows.h>

namespace qb::win {

// Gives the control an accessible name through the system's annotation service; needs COM on
// this thread. False when the system offers no such service: the control keeps the name its
// own text gives.
bool SetAccessibleName(HWND control, const wchar_t* name);

}  // namespace qb::win
