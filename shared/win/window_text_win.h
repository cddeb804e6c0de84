#pragma once
// Window texts.
#include <windows.h>

#include <string>

namespace qb::win {

// The text as the window holds it.
std::string WindowText(HWND window);

}  // namespace qb::win
