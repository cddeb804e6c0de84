#pragma once
// frmAccount: the e-mail address and password every scan sends. Its two boxes hold the account
// while the program runs; the main window loads and saves them (LoadAccountInfo,
// SaveAccountInfo).
#include <windows.h>

#include <functional>
#include <string>

#include "portable/app/form_base_win.h"
#include "shared/win/modal_show_win.h"

namespace qb::portable {

class frmAccount : public FormBase {
 public:
  enum ControlId { kLabel3 = 501, kLabel1, kTxtEmail, kLabel2, kTxtPassword, kCmdSave, kCmdCancel };

  // Loaded hidden, owned by the main window. onSave stores the boxes (it may raise VbError),
  // onCancel puts the stored values back into them.
  frmAccount(HINSTANCE instance, HWND owner, std::function<void()> onSave,
             std::function<void()> onCancel);

  // Shows it centred on its owner and returns when it is hidden again; the owner takes no
  // input meanwhile.
  void ShowModal();
  void Hide() noexcept;

  std::wstring Email() const { return qb::win::WideWindowText(txtEmail); }
  std::wstring Password() const { return qb::win::WideWindowText(txtPassword); }
  void SetAccount(const std::wstring& email, const std::wstring& password);

  void cmdSave_Click();
  void cmdCancel_Click();

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  qb::win::ModalShow modal_;
  std::function<void()> on_save_, on_cancel_;
  qb::win::GdiObject font_;
  HWND Label3 = nullptr, Label1 = nullptr, Label2 = nullptr;
  HWND txtEmail = nullptr, txtPassword = nullptr, cmdSave = nullptr, cmdCancel = nullptr;
};

}  // namespace qb::portable
