#include "shared/win/click_on_release_win.h"

#include <commctrl.h>

namespace qb::win {
namespace {

constexpr UINT_PTR kSubclassId = 1;

LRESULT CALLBACK ClickOnRelease(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ::SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP: {
      if (::GetCapture() != hwnd) return 0;
      ::ReleaseCapture();
      RECT client{};
      ::GetClientRect(hwnd, &client);
      const POINT at{static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
      if (::PtInRect(&client, at))
        ::SendMessageA(::GetParent(hwnd), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(hwnd), STN_CLICKED),
                       reinterpret_cast<LPARAM>(hwnd));
      return 0;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(hwnd, ClickOnRelease, kSubclassId);
      break;
  }
  return ::DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace

void ReportClickOnRelease(HWND control) {
  ::SetWindowSubclass(control, ClickOnRelease, kSubclassId, 0);
}

}  // namespace qb::win
