#pragma once
// The trace box: the main form's off-screen multi-line text box that lists every device.
#include <windows.h>

#include <string>

namespace qbp {

// Adds CR LF and the line at the end of the box's text (the earlier text, and where the
// caret stands, do not matter), lifts the box's length limit first so that no line is
// cut, then lets pending window messages run.
void AppendTrace(HWND textBox, const std::wstring& line);

}  // namespace qbp
