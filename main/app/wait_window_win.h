#pragma once
// The wait window shown while a scan runs. It has no code of its own beyond showing itself.
#include <windows.h>

#include <optional>

#include "main/app/form_base_win.h"
#include "shared/win/handles_win.h"
#include "shared/win/message_box_win.h"

namespace qb::main {

class TfrmWaiting : public FormBase {
 public:
  // Created hidden; owner is the main window, on which it is centred when shown.
  TfrmWaiting(HINSTANCE instance, HWND mainWindow);

  // Shows it on top and paints it at once: the scan that follows does not let messages run.
  void ShowAndPaint();
  void Hide();

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  HWND main_window_;
  qb::win::GdiObject label_font_;
  HWND Label1 = nullptr;
  // Always on top, it would hide a box owned by any other window: while shown, it owns them.
  std::optional<qb::win::MessageBoxOwnerWhileShown> box_owner_;
};

}  // namespace qb::main
