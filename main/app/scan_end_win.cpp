#include "main/app/scan_end_win.h"

namespace qb::main {
namespace {

// Every window of this program runs on the one user-interface thread, the shell's dialogs too.
// No foreground window at all means another program is being activated: it is not ours either.
bool ForegroundIsOurs() {
  HWND foreground = ::GetForegroundWindow();
  return foreground && ::GetWindowThreadProcessId(foreground, nullptr) == ::GetCurrentThreadId();
}

}  // namespace

void EndScanHold(HWND window, HWND waitWindow) {
  ::EnableWindow(window, TRUE);
  if (waitWindow) ::ShowWindow(waitWindow, SW_HIDE);
  if (ForegroundIsOurs()) ::SetForegroundWindow(window);
}

}  // namespace qb::main
