#include "portable/app/account_window_win.h"

#include "portable/app/artwork_ids.h"
#include "shared/dpi_scale.h"
#include "shared/win/accessible_name_win.h"
#include "shared/win/dpi_win.h"

namespace qb::portable {
namespace {

// A fixed frame with a close box and neither a minimise nor a maximise button.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

}  // namespace

frmAccount::frmAccount(HINSTANCE instance, HWND owner, std::function<void()> onSave,
                       std::function<void()> onCancel)
    : modal_(owner),
      on_save_(std::move(onSave)),
      on_cancel_(std::move(onCancel)),
      font_(MakeFormFont("MS Sans Serif", 8.25)) {
  CreateForm(instance,
             {"frmAccount", reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
              ::LoadIconA(instance, MAKEINTRESOURCEA(kPortableIcon))},
             "Account Information", kStyle, 0, owner, 4230, 1905);
  HFONT font = FontOf(font_);
  const DWORD label = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  Label3 = AddControl("STATIC", "If you already have an account, please save it here", label, 360,
                      0, 4455, 375, kLabel3, font);
  Label1 = AddControl("STATIC", "Email", label, 120, 480, 1095, 255, kLabel1, font);
  Label2 = AddControl("STATIC", "Password", label, 120, 960, 1095, 255, kLabel2, font);
  // Created in tab order: the dialog manager moves the focus in creation order.
  const DWORD edit = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  txtEmail = AddControl("EDIT", "", edit, 1080, 360, 3015, 375, kTxtEmail, font, WS_EX_CLIENTEDGE);
  txtPassword = AddControl("EDIT", "", edit | ES_PASSWORD, 1080, 840, 3015, 405, kTxtPassword, font,
                           WS_EX_CLIENTEDGE);
  ::SendMessageA(txtPassword, EM_SETPASSWORDCHAR, '*', 0);
  if (SystemDpi() != kDesignDpi) {  // fonts do not grow in step with the DPI
    qb::win::GrowLabelToText(Label3, true);
    qb::win::GrowLabelToText(Label1, false);
    qb::win::GrowLabelToText(Label2, false);
  }
  // Named after their labels (by default an edit box takes the text created before it).
  qb::win::SetAccessibleName(txtEmail, L"Email");
  qb::win::SetAccessibleName(txtPassword, L"Password");
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  cmdSave = AddControl("BUTTON", "Save", button, 360, 1440, 1575, 375, kCmdSave, font);
  cmdCancel = AddControl("BUTTON", "Cancel", button, 2160, 1440, 1575, 375, kCmdCancel, font);
}

void frmAccount::SetAccount(const std::wstring& email, const std::wstring& password) {
  qb::win::SetWideWindowText(txtEmail, email);
  qb::win::SetWideWindowText(txtPassword, password);
}

void frmAccount::ShowModal() {
  modal_.Run(Handle(), [this] { ::SetFocus(txtEmail); });
}

void frmAccount::Hide() noexcept {
  modal_.End();
  ::ShowWindow(Handle(), SW_HIDE);
  modal_.ActivateOwner();
}

void frmAccount::cmdSave_Click() {
  on_save_();
  Hide();
}

void frmAccount::cmdCancel_Click() {
  on_cancel_();
  Hide();
}

LRESULT frmAccount::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == kCmdSave) {
        cmdSave_Click();
        return 0;
      }
      // Enter (IDOK) saves, unless the focus is on Cancel.
      if (HIWORD(wp) == BN_CLICKED && LOWORD(wp) == IDOK && ::GetFocus() != cmdCancel) {
        cmdSave_Click();
        return 0;
      }
      if (HIWORD(wp) == BN_CLICKED &&
          (LOWORD(wp) == kCmdCancel || LOWORD(wp) == IDCANCEL || LOWORD(wp) == IDOK)) {
        cmdCancel_Click();
        return 0;
      }
      break;
    case WM_CLOSE:
      // The close box cancels: the window stays loaded, so the boxes keep the stored account
      // that the next scan sends, rather than being emptied by a reload.
      cmdCancel_Click();
      return 0;
  }
  return Default(msg, wp, lp);
}

}  // namespace qb::portable
