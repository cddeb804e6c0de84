#include "shared/win/window_place_win.h"

#include <algorithm>
#include <string>

#include "shared/win/handles_win.h"
#include "shared/win/window_text_win.h"

namespace qb::win {

SIZE OuterSizeForClient(int width, int height, DWORD style, DWORD exStyle) {
  RECT r{0, 0, width, height};
  ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

void CentreOn(HWND window, HWND reference) {
  RECT outer{};
  ::GetWindowRect(window, &outer);
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (reference) ::GetWindowRect(reference, &area);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  int left = area.left + (area.right - area.left - width) / 2;
  int top = area.top + (area.bottom - area.top - height) / 2;
  left = std::max(0, std::min(left, ::GetSystemMetrics(SM_CXSCREEN) - width));
  top = std::max(0, std::min(top, ::GetSystemMetrics(SM_CYSCREEN) - height));
  ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT RectInParent(HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void FitLabelToText(HWND label) {
  const std::string text = WindowText(label);
  WindowDc dc(label);
  if (!dc.get()) return;
  auto font = reinterpret_cast<HGDIOBJ>(::SendMessageA(label, WM_GETFONT, 0, 0));
  Selection selected(dc.get(), font);
  RECT box{0, 0, 0, 0};
  // DT_CALCRECT measures the text as the label draws it (line breaks, '&' prefixes).
  ::DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_LEFT | DT_NOCLIP);
  TEXTMETRICA metrics{};
  ::GetTextMetricsA(dc.get(), &metrics);
  const int height = std::max<int>(box.bottom - box.top, metrics.tmHeight);
  ::SetWindowPos(label, nullptr, 0, 0, box.right - box.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace qb::win
