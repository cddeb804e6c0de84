#include "main/app/account_window_win.h"

#include "main/app/artwork_ids.h"
#include "main/support/settings_win.h"
#include "shared/dpi_scale.h"
#include "shared/win/accessible_name_win.h"
#include "shared/win/dpi_win.h"
#include "shared/win/font_win.h"
#include "shared/win/window_place_win.h"
#include "shared/win/window_text_win.h"

namespace qb::main {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

}  // namespace

TfrmAccount::TfrmAccount(HINSTANCE instance, HWND mainWindow)
    : main_window_(mainWindow), font_(MakeFormFont("Tahoma", 11)) {
  CreateFormOfOuterSize(instance,
                        {"TfrmAccount", reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                         ::LoadIconA(instance, MAKEINTRESOURCEA(kProgramIcon))},
                        "Account Information", kStyle, 0, mainWindow, {414, 190});
  HFONT font = qb::win::FontOf(font_);
  Label1 = AddControl({"STATIC", "Email", WS_VISIBLE | SS_LEFT, 16, 40, 0, 0, 1, font});
  Label2 = AddControl({"STATIC", "Password", WS_VISIBLE | SS_LEFT, 16, 72, 0, 0, 2, font});
  qb::win::FitLabelToText(Label1);
  qb::win::FitLabelToText(Label2);
  // Created in tab order: the dialog manager moves focus in creation order.
  const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  txtEmail = AddControl({"EDIT", "", edit, 64, 40, 305, 21, kTxtEmail, font, WS_EX_CLIENTEDGE});
  txtPassword = AddControl(
      {"EDIT", "", edit | ES_PASSWORD, 64, 72, 305, 21, kTxtPassword, font, WS_EX_CLIENTEDGE});
  ::SendMessageA(txtPassword, EM_SETPASSWORDCHAR, '*', 0);
  if (Dpi() != kDesignDpi) {  // fonts do not grow in step: the boxes keep clear of the captions
    for (HWND box : {txtEmail, txtPassword}) {
      qb::win::KeepRightOf(box, Label1, Px(4));
      qb::win::KeepRightOf(box, Label2, Px(4));
    }
  }
  // Named after their labels (by default an edit box takes the text created before it).
  qb::win::SetAccessibleName(txtEmail, L"Email");
  qb::win::SetAccessibleName(txtPassword, L"Password");
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  btnSave = AddControl({"BUTTON", "Save", button, 88, 112, 75, 25, kBtnSave, font});
  Button2 = AddControl({"BUTTON", "Cancel", button, 216, 112, 75, 25, kButton2, font});
  FormCreate();
}

void TfrmAccount::FormCreate() {
  ::SetWindowTextA(txtEmail, ReadSetting("email").c_str());
  ::SetWindowTextA(txtPassword, ReadSetting("password").c_str());
}

void TfrmAccount::ShowNonModal() {
  if (!::IsWindowVisible(Handle())) {
    qb::win::CentreOn(Handle(), main_window_);
    last_focus_ = txtEmail;
  }
  ::ShowWindow(Handle(), SW_SHOW);
  ::SetForegroundWindow(Handle());
  ::BringWindowToTop(Handle());
}

void TfrmAccount::Hide() { ::ShowWindow(Handle(), SW_HIDE); }

void TfrmAccount::btnSaveClick() {
  WriteSetting("email", qb::win::WindowText(txtEmail));
  WriteSetting("password", qb::win::WindowText(txtPassword));
  Hide();
}

void TfrmAccount::Button2Click() { Hide(); }

LRESULT TfrmAccount::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      // Enter (IDOK) is Save, unless the focus is on Cancel; Esc (IDCANCEL) is Cancel.
      if (HIWORD(wp) == BN_CLICKED &&
          (LOWORD(wp) == kBtnSave || (LOWORD(wp) == IDOK && ::GetFocus() != Button2))) {
        btnSaveClick();
        return 0;
      }
      if (HIWORD(wp) == BN_CLICKED &&
          (LOWORD(wp) == kButton2 || LOWORD(wp) == IDCANCEL || LOWORD(wp) == IDOK)) {
        Button2Click();
        return 0;
      }
      break;
    case WM_ACTIVATE:  // keep the focused box across switches between windows
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(Handle(), focus)) last_focus_ = focus;
      } else if (last_focus_) {
        ::SetFocus(last_focus_);
      }
      return 0;
    case WM_CLOSE:  // the close box only hides: the dialog lives until the program ends
      Hide();
      return 0;
  }
  return Default(msg, wp, lp);
}

}  // namespace qb::main
