#include "main/app/wait_window_win.h"

#include "shared/dpi_scale.h"
#include "shared/win/dpi_win.h"
#include "shared/win/font_win.h"
#include "shared/win/window_place_win.h"

namespace qb::main {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION;  // a dialog frame without any border icon
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;
constexpr COLORREF kNavy = RGB(0, 0, 128);

}  // namespace

TfrmWaiting::TfrmWaiting(HINSTANCE instance, HWND mainWindow)
    : main_window_(mainWindow), label_font_(MakeFormFont("Tahoma", 21, true)) {
  CreateForm(instance, {"TfrmWaiting", reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr},
             "Please wait", kStyle, kExStyle, mainWindow, {406, 74});
  Label1 = AddControl({"STATIC", "Please wait.......................", WS_VISIBLE | SS_LEFT, 48, 24,
                       282, 25, 1, qb::win::FontOf(label_font_)});
  if (Dpi() != kDesignDpi) qb::win::GrowLabelToText(Label1, false);  // fonts do not grow in step
  box_owner_.emplace(Handle());
}

void TfrmWaiting::ShowAndPaint() {
  qb::win::CentreOn(Handle(), main_window_);
  ::SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  ::RedrawWindow(Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TfrmWaiting::Hide() { ::ShowWindow(Handle(), SW_HIDE); }

LRESULT TfrmWaiting::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CTLCOLORSTATIC: {
      auto dc = reinterpret_cast<HDC>(wp);
      ::SetTextColor(dc, kNavy);
      ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_CLOSE:  // no close box; Alt+F4 must not destroy a window that is created once
      Hide();
      return 0;
  }
  return Default(msg, wp, lp);
}

}  // namespace qb::main
