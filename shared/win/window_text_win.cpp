#include "shared/win/window_text_win.h"

#include <vector>

#include "shared/win/ansi_win.h"

namespace qb::win {

std::string WindowText(HWND window) {
  const int length = ::GetWindowTextLengthA(window);
  if (length <= 0) return std::string();
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  const int copied = ::GetWindowTextA(window, buffer.data(), length + 1);
  return std::string(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
}

std::wstring WideWindowText(HWND window) { return FromAnsi(WindowText(window)); }

void SetWideWindowText(HWND window, const std::wstring& text) {
  ::SetWindowTextA(window, ToAnsi(text).c_str());
}

}  // namespace qb::win
