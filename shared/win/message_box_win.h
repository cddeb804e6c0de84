#pragma once
// The message boxes of both editions: who owns a box, and a text that fits the screen.
#include <windows.h>

#include <string>

namespace qb::win {

// While it lives and the window is visible, that window owns every box shown through
// ShowMessageBox. For the wait window that stays above the program's other windows during a
// scan: a box owned by it is drawn above it, where its text and button can be seen and clicked.
// One at a time, on the one user-interface thread; a later one stands in for an earlier one.
class MessageBoxOwnerWhileShown {
 public:
  explicit MessageBoxOwnerWhileShown(HWND window) noexcept;
  ~MessageBoxOwnerWhileShown();
  MessageBoxOwnerWhileShown(const MessageBoxOwnerWhileShown&) = delete;
  MessageBoxOwnerWhileShown& operator=(const MessageBoxOwnerWhileShown&) = delete;

 private:
  HWND window_;
  HWND previous_;
};

// The window registered above while it is visible; otherwise the preferred owner, or none when
// that is no window any more (a box given a destroyed owner would not be shown at all).
HWND MessageBoxOwner(HWND preferred) noexcept;

// MessageBoxA over MessageBoxOwner(preferredOwner), with the text's too-wide runs (long paths)
// broken into lines that fit the owner's screen (FitMessageToScreen).
int ShowMessageBox(HWND preferredOwner, const std::string& text, const char* title, UINT type);

}  // namespace qb::win
