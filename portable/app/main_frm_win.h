#pragma once
// MainFrm: the portable edition's window. Its picture starts an online scan through the wait
// window; Label3 opens the service's page; "Already have an account?" opens the account window.
// Off the client area lie the debug-log and product-name buttons, the trace box and the page
// template. It is the scan's host: status texts, log, trace, stop flag, page and delivery.
#include <windows.h>

#include <memory>
#include <string>

#include "portable/app/form_base_win.h"
#include "portable/app/frm_account_win.h"
#include "portable/app/frm_wait_win.h"
#include "portable/app/scan_delivery_win.h"
#include "portable/app/scan_driver.h"

namespace qbp {

class MainFrm : public FormBase, private ScanHost {
 public:
  enum ControlId {
    kLabel1 = 301, kLabel2, kPicture1, kPicture2, kCmdOpenAccountInfo, kLabel3, kCommand2,
    kCommand1, kText1, kTxtDriverTemplate, kImgHandIcon
  };

  // Creates the window, the account window and the wait window, all hidden, then loads
  // (Form_Load).
  explicit MainFrm(HINSTANCE instance);
  ~MainFrm() override;

  void Show(int showCommand);

  void Form_Load();
  void Picture1_Drop();  // a press and release on Picture1
  void Picture2_Drop();
  void Label3_Click();   // also a drop on Label3
  void cmdOpenAccountInfo_Click();
  void Command1_Click();
  void Command2_Click();
  void StopScan() { bStopScan = true; }
  void ScanDrivers(const std::wstring& mode);  // main_frm_scan_win.cpp

  void LoadAccountInfo();
  void SaveAccountInfo();

  // The scan's progress reports, for the inventory steps.
  ScanProgress& Progress() { return *this; }
  frmWait& WaitWindow() { return *wait_; }
  frmAccount& AccountWindow() { return *account_; }

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CreateControls(HINSTANCE instance);
  void AddTooltip(HWND control, const char* text);
  void StartScan(const std::wstring& mode);
  void DrawPicture(const DRAWITEMSTRUCT& item);
  bool OnCommand(WPARAM wp);
  bool OnSetCursor(HWND over);
  void QueryUnload();

  // ScanHost (main_frm_scan_win.cpp)
  void SetStatus(const std::wstring& text) override;
  void WriteLog(const std::wstring& message) override;
  void AppendTrace(const std::wstring& line) override;
  void DoEvents() override;
  bool StopRequested() const override { return bStopScan; }
  void ClearStopFlag() override { bStopScan = false; }
  std::wstring GetScanResult() override;
  std::wstring EncryptData(const std::wstring& text) override;
  void ShowMessage(const std::wstring& text) override;
  void UnloadWaitWindow() override;
  std::wstring FillPage(const std::wstring& encodedResult) override;
  PageDelivery& Delivery() override { return *delivery_; }

  bool bStopScan = false;
  std::unique_ptr<frmAccount> account_;
  std::unique_ptr<frmWait> wait_;
  std::unique_ptr<SystemPageDelivery> delivery_;
  qb::win::GdiObject font_, link_font_, scan_picture_;
  HCURSOR hand_ = nullptr;
  HWND tooltips_ = nullptr;
  HWND Label1 = nullptr, Label2 = nullptr, Picture1 = nullptr, Picture2 = nullptr;
  HWND cmdOpenAccountInfo = nullptr, Label3 = nullptr, Command2 = nullptr, Command1 = nullptr;
  HWND Text1 = nullptr, txtDriverTemplate = nullptr, imgHandIcon = nullptr;
};

}  // namespace qbp
