#include "shared/win/message_loop_win.h"

#include <windows.h>

namespace qb::win {
namespace {

// Waits for the next message and dispatches it. False for a quit request (the message holds
// it) or a failure.
bool DispatchNext(MSG& msg) {
  if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) return false;
  HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  if (root && ::IsDialogMessageA(root, &msg)) return true;
  ::TranslateMessage(&msg);
  ::DispatchMessageA(&msg);
  return true;
}

}  // namespace

int RunMessageLoop() {
  MSG msg{};
  while (DispatchNext(msg)) {
  }
  return static_cast<int>(msg.wParam);
}

void RunModalLoop(const std::function<bool()>& done) {
  MSG msg{};
  while (!done()) {
    if (!DispatchNext(msg)) {
      if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
  }
}

}  // namespace qb::win
