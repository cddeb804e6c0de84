#pragma once
// Window texts. The windows of both editions are ANSI windows: a wide text is written and read
// through the ANSI text, so a character outside the system code page reads back as the code
// page's stand-in.
#include <windows.h>

#include <string>

namespace qb::win {

// The text as the window holds it.
std::string WindowText(HWND window);

std::wstring WideWindowText(HWND window);
void SetWideWindowText(HWND window, const std::wstring& text);

}  // namespace qb::win
