#pragma once
// The main window: computer facts, the scan picture, the account link and the page template.
#include <windows.h>

#include <memory>
#include <string>

#include "main/app/form_base_win.h"
#include "main/devices/device_walk_win.h"
#include "main/pcinfo/computer_info_win.h"
#include "shared/win/handles_win.h"
#include "shared/win/keyboard_win.h"

namespace qb::main {

class TfrmAccount;
class TfrmWaiting;

class TForm1 : public FormBase {
 public:
  // Control identifiers (GetDlgCtrlID of each child).
  enum ControlId {
    kLabel1 = 202,
    kLabel2,
    kLabel3,
    kLblPCName,
    kLblModel,
    kLblOperatingSystem,
    kLabel9,
    kImage1,
    kLabel4,
    kStatusBar1,
    kChkboxInternet,
    kDriverTemplateMemo
  };

  // Creates the window and its controls hidden, owned by the application window (which carries
  // the task-bar button), then runs FormCreate; an error there is reported by the general error
  // handler and the window keeps its design texts.
  TForm1(HINSTANCE instance, HWND applicationWindow);
  ~TForm1() override;

  // The other two windows, created after this one.
  void AttachWindows(TfrmAccount* account, TfrmWaiting* waiting);

  void FormCreate();
  void Image1Click();
  void Label4Click();
  void DoScan();                    // RunScan (main/scan/scan_run_win.h) over this window
  std::string BuildDriverReport();  // enumerates afresh, then the report text

  // "6.0", or "6.0.001" when no uploader lies in the working directory.
  const std::string& AppVersion() const { return app_version_; }
  // Null when FormCreate failed before creating them.
  DriverController* Drivers() const { return driver_controller_.get(); }
  PCInfoController* PCInfo() const { return pc_info_controller_.get(); }

  bool InternetUnavailable() const;  // chkboxInternet ticked
  // The page template held by DriverTemplateMemo (lines joined by CR LF).
  std::string TemplateText() const;
  void SetTemplateText(const std::string& text);

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CreateControls();
  void LoadArtwork(HINSTANCE instance);
  void SetLabel(HWND label, const std::string& text);
  void PaintBackground(HDC dc);
  LRESULT ColourStatic(HDC dc, HWND control);
  void DrawImage1(const DRAWITEMSTRUCT& item);
  bool OnCommand(WPARAM wp);

  std::string app_version_;
  std::unique_ptr<DriverController> driver_controller_;
  std::unique_ptr<PCInfoController> pc_info_controller_;
  TfrmAccount* account_ = nullptr;
  TfrmWaiting* waiting_ = nullptr;

  qb::win::GdiObject font_, bold_font_, link_font_, heading_font_;
  qb::win::GdiObject background_, scan_picture_, background_brush_;
  HWND Label1 = nullptr, Label2 = nullptr, Label3 = nullptr;
  HWND lblPCName = nullptr, lblModel = nullptr, lblOperatingSystem = nullptr;
  HWND Label9 = nullptr, Image1 = nullptr, Label4 = nullptr, StatusBar1 = nullptr;
  HWND chkboxInternet = nullptr, DriverTemplateMemo = nullptr;
  std::unique_ptr<qb::win::FocusOrder> focus_order_;
};

}  // namespace qb::main
