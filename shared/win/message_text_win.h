#pragma once
// A message box's text made to fit the screen, measured in the font message boxes use.
#include <windows.h>

#include <string>

namespace qb::win {

// The text with line breaks in each run of non-blank characters (a long path) wider than half
// the work area of the owner's screen (the primary screen when there is no owner), measured in
// the message-box font: BreakLongRuns. The text comes back unchanged when it cannot be measured.
std::string FitMessageToScreen(const std::string& text, HWND owner);

}  // namespace qb::win
