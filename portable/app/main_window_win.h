#pragma once
// MainFrm: the portable edition's window. Its picture starts an online scan through the wait
// window; Label3 opens the service's page; "Already have an account?" opens the account window.
// Off the client area lie the debug-log and product-name buttons, the trace box and the page
// template. A scan runs as a ScanSession over these windows.
#include <windows.h>

#include <memory>
#include <string>

#include "portable/app/account_window_win.h"
#include "portable/app/form_base_win.h"
#include "portable/app/trace_box_win.h"
#include "portable/app/wait_window_win.h"
#include "shared/win/keyboard_win.h"

namespace qb::portable {

class MainFrm : public FormBase {
 public:
  enum ControlId {
    kLabel1 = 301,
    kLabel2,
    kPicture1,
    kPicture2,
    kCmdOpenAccountInfo,
    kLabel3,
    kCommand2,
    kCommand1,
    kText1,
    kTxtDriverTemplate,
    kImgHandIcon
  };

  // Creates the window, the account window and the wait window, all hidden, then loads
  // (Form_Load).
  explicit MainFrm(HINSTANCE instance);
  ~MainFrm() override;

  void Show(int showCommand);

  void Form_Load();
  void Picture1_Drop();  // a press and release on Picture1
  void Picture2_Drop();
  void Label3_Click();  // also a drop on Label3
  void cmdOpenAccountInfo_Click();
  void Command1_Click();
  void Command2_Click();
  void StopScan() { bStopScan = true; }
  // One scan (a ScanSession) in the given mode.
  void ScanDrivers(const std::wstring& mode);

  void LoadAccountInfo();
  void SaveAccountInfo();

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CreateControls(HINSTANCE instance);
  void AddTooltip(HWND control, const char* text);
  void StartScan(const std::wstring& mode);
  void DrawPicture(const DRAWITEMSTRUCT& item);
  bool OnCommand(WPARAM wp);
  bool OnSetCursor(HWND over);
  void QueryUnload() noexcept;

  bool bStopScan = false;
  std::unique_ptr<frmAccount> account_;
  std::unique_ptr<frmWait> wait_;
  std::unique_ptr<TraceBox> trace_;  // over Text1
  qb::win::GdiObject font_, link_font_, scan_picture_;
  HWND tooltips_ = nullptr;
  HWND Label1 = nullptr, Label2 = nullptr, Picture1 = nullptr, Picture2 = nullptr;
  HWND cmdOpenAccountInfo = nullptr, Label3 = nullptr, Command2 = nullptr, Command1 = nullptr;
  HWND Text1 = nullptr, txtDriverTemplate = nullptr, imgHandIcon = nullptr;
  std::unique_ptr<qb::win::FocusOrder> focus_order_;
};

}  // namespace qb::portable
