#include "shared/win/message_box_win.h"

#include "shared/win/message_text_win.h"

namespace qb::win {
namespace {

// Every window of the program lives on its one user-interface thread, so no lock is needed.
HWND g_ownerWhileShown = nullptr;

}  // namespace

MessageBoxOwnerWhileShown::MessageBoxOwnerWhileShown(HWND window) noexcept
    : window_(window), previous_(g_ownerWhileShown) {
  g_ownerWhileShown = window;
}

MessageBoxOwnerWhileShown::~MessageBoxOwnerWhileShown() {
  if (g_ownerWhileShown == window_) g_ownerWhileShown = previous_;
}

HWND MessageBoxOwner(HWND preferred) noexcept {
  HWND onTop = g_ownerWhileShown;
  if (onTop && ::IsWindow(onTop) && ::IsWindowVisible(onTop)) return onTop;
  return preferred && ::IsWindow(preferred) ? preferred : nullptr;
}

int ShowMessageBox(HWND preferredOwner, const std::string& text, const char* title, UINT type) {
  HWND owner = MessageBoxOwner(preferredOwner);
  return ::MessageBoxA(owner, FitMessageToScreen(text, owner).c_str(), title, type);
}

}  // namespace qb::win
