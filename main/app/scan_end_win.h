#pragma once
// How the windows come back when a scan ends, normally or with an error.
#include <windows.h>

namespace qb::main {

// Enables the window that the scan disabled and hides the wait window, in that order: the
// system then hands the wait window's activation back to the enabled window. The window is
// then brought to the front if this program still has the foreground, but never over another
// program that took it meanwhile: the browser or folder window the scan opened for the user.
void EndScanHold(HWND window, HWND waitWindow);

}  // namespace qb::main
