#include "portable/app/main_window_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "portable/app/account_settings_win.h"
#include "portable/app/artwork_ids.h"
#include "portable/pcinfo/computer_fallbacks_win.h"
#include "portable/scan/scan_run_win.h"
#include "portable/scan/submission_page.h"
#include "portable/support/app_identity.h"
#include "portable/support/settings_win.h"
#include "shared/dpi_scale.h"
#include "shared/win/accessible_name_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/bitmap_win.h"
#include "shared/win/click_on_release_win.h"
#include "shared/win/dpi_win.h"
#include "shared/win/error_barrier_win.h"
#include "shared/win/hand_cursor_win.h"
#include "shared/win/message_box_win.h"
#include "shared/win/window_place_win.h"

namespace qb::portable {
namespace {

// A fixed dialog frame: a close box, no minimise and no maximise button.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME;
constexpr char kCaption[] = "Quillborne 4.2.5 - Find Drivers Instantly";
constexpr COLORREF kPictureKey = RGB(255, 0, 255);  // transparent in the scan picture

}  // namespace

MainFrm::MainFrm(HINSTANCE instance)
    : font_(MakeFormFont("MS Sans Serif", 8.25)),
      link_font_(MakeFormFont("MS Sans Serif", 8.25, true)) {
  // The set made for the display's scale, so the picture is only ever made a little smaller.
  scan_picture_.reset(qb::win::LoadArtworkBitmap(instance, kScanPictureBitmap, SystemDpi()));
  CreateForm(instance,
             {"MainFrm", reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1),
              ::LoadIconA(instance, MAKEINTRESOURCEA(kPortableIcon))},
             kCaption, kStyle, kExStyle, nullptr, 5895, 4080);
  qb::win::CentreOn(Handle(), nullptr);
  CreateControls(instance);
  account_ = std::make_unique<frmAccount>(
      instance, Handle(), [this] { SaveAccountInfo(); }, [this] { LoadAccountInfo(); });
  wait_ = std::make_unique<frmWait>(
      instance, Handle(), [this](const std::wstring& mode) { ScanDrivers(mode); },
      [this] { StopScan(); });
  qb::win::RunReportingErrors(nullptr, [this] { Form_Load(); });
}

MainFrm::~MainFrm() = default;

void MainFrm::CreateControls(HINSTANCE instance) {
  HFONT font = FontOf(font_), link = FontOf(link_font_);
  const DWORD label = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  Label1 = AddControl("STATIC",
                      "Click on Scan Drivers to submit your driver info to our servers for "
                      "analyzing.",
                      label, 240, 1320, 5295, 255, kLabel1, font);
  Label2 = AddControl("STATIC", "", label, 240, 1560, 4815, 255, kLabel2, font);
  const DWORD picture = WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY;
  Picture1 = AddControl("STATIC", "", picture, 1320, 1920, 2895, 1215, kPicture1, nullptr);
  Picture2 = AddControl("STATIC", "", picture, 600, 3000, 2895, 1095, kPicture2, nullptr);
  cmdOpenAccountInfo = AddControl("STATIC", "Already have an account?", label | SS_NOTIFY, 120,
                                  3840, 2295, 255, kCmdOpenAccountInfo, link);
  Label3 = AddControl("STATIC", qb::win::ToAnsi(ServiceBaseAddress()), label | SS_NOTIFY, 3600,
                      3840, 2295, 255, kLabel3, link);
  const DWORD button = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
  Command2 = AddControl("BUTTON", "Open Debug Log - V4.2.3", button, 6240, 3360, 1695, 495,
                        kCommand2, font);
  Command1 = AddControl("BUTTON", "Command1", button, 6360, 2160, 1215, 495, kCommand1, font);
  const DWORD memo = WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN;
  Text1 = AddControl("EDIT", "Text1\r\n", memo | WS_VSCROLL | WS_HSCROLL, 8280, 960, 5775, 2295,
                     kText1, font, WS_EX_CLIENTEDGE);
  trace_ = std::make_unique<TraceBox>(Text1);
  txtDriverTemplate = AddControl("EDIT", "", memo, 0, 4800, 10095, 3135, kTxtDriverTemplate, font,
                                 WS_EX_CLIENTEDGE);
  ::SendMessageA(txtDriverTemplate, EM_SETLIMITTEXT, 0, 0);  // no 30000-character cap
  qb::win::SetWideWindowText(txtDriverTemplate, DefaultPageTemplate());
  imgHandIcon =
      AddControl("STATIC", "", WS_VISIBLE | SS_ICON, 6960, 3000, 480, 480, kImgHandIcon, nullptr);
  ::SendMessageA(imgHandIcon, STM_SETICON, reinterpret_cast<WPARAM>(qb::win::HandCursor()), 0);

  // Fonts do not grow in step with the DPI: away from 96 the texts get the room they need.
  if (SystemDpi() != kDesignDpi) {
    qb::win::GrowLabelToText(Label1, true);
    qb::win::KeepTopBelow(Label2, Label1);  // empty, but it would paint over a second line
    qb::win::GrowLabelToText(cmdOpenAccountInfo, false);
    qb::win::GrowLabelToText(Label3, false);
  }
  // A press on a picture released over Label3 drops onto Label3, which opens the page.
  qb::win::ReportClickOnRelease(Picture1, Label3);
  qb::win::ReportClickOnRelease(Picture2, Label3);
  qb::win::ReportClickOnRelease(Label3);
  qb::win::ReportClickOnRelease(cmdOpenAccountInfo);
  // Keys: the scan picture first, then the two links of the bottom line.
  for (HWND actor : {Picture1, Picture2, cmdOpenAccountInfo, Label3}) qb::win::ActOnKeys(actor);
  qb::win::SetAccessibleName(Picture1, L"Scan now");  // pictures: their names are their actions
  qb::win::SetAccessibleName(Picture2, L"Save the report and analyze it from a different computer");
  focus_order_ = std::make_unique<qb::win::FocusOrder>(
      Handle(), std::vector<HWND>{Picture1, Picture2, cmdOpenAccountInfo, Label3});

  tooltips_ = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                Handle(), nullptr, instance, nullptr);
  AddTooltip(Picture1, "Analyze your drivers online");
  AddTooltip(Picture2, "Save the report and analyze it from a different computer");
}

void MainFrm::AddTooltip(HWND control, const char* text) {
  if (!tooltips_) return;
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<char*>(text);
  ::SendMessageA(tooltips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void MainFrm::Show(int showCommand) {
  ::ShowWindow(Handle(), showCommand);
  ::UpdateWindow(Handle());
}

void MainFrm::Form_Load() {
  ::ShowWindow(Picture2, SW_HIDE);
  LoadAccountInfo();
}

void MainFrm::LoadAccountInfo() {
  std::wstring email, password;
  qb::portable::LoadAccountInfo(email, password);
  account_->SetAccount(email, password);
}

void MainFrm::SaveAccountInfo() {
  std::wstring password = account_->Password();
  const std::wstring email = account_->Email();
  qb::portable::SaveAccountInfo(email, password);
  account_->SetAccount(email, password);  // the box shows what was stored
}

void MainFrm::StartScan(const std::wstring& mode) {
  wait_->SetScanMode(mode);
  wait_->ShowModal();
}

void MainFrm::ScanDrivers(const std::wstring& mode) {
  ScanForms forms{Handle(),
                  txtDriverTemplate,
                  [this](const std::wstring& text) { wait_->SetStatus(text); },
                  [this] {
                    if (wait_->Visible()) wait_->Unload();
                  },
                  [this] { return account_->Email(); },
                  [this] { return account_->Password(); },
                  [this](const std::wstring& line) { trace_->AppendTrace(line); },
                  bStopScan};
  ScanSession(forms).Run(mode);
}

void MainFrm::Picture1_Drop() { StartScan(L"online"); }
void MainFrm::Picture2_Drop() { StartScan(L"offline"); }

void MainFrm::Label3_Click() {
  const std::string page = qb::win::ToAnsi(ServiceBaseAddress()) + "/desktop.php";
  ::ShellExecuteA(nullptr, "open", page.c_str(), "", "", SW_HIDE);
}

void MainFrm::cmdOpenAccountInfo_Click() { account_->ShowModal(); }

void MainFrm::Command1_Click() {
  qb::win::ShowMessageBox(Handle(), qb::win::ToAnsi(GetWindowsProductName()), kApplicationTitle,
                          MB_OK);
}

void MainFrm::Command2_Click() {
  ::ShellExecuteA(nullptr, "open", qb::win::ToAnsi(GetAppDataFolder()).c_str(), nullptr, nullptr,
                  SW_SHOWNORMAL);
}

void MainFrm::QueryUnload() noexcept {
  // The account window lives as long as this object; closing only puts it away. Hiding cannot
  // fail, so the close always goes on to destroy the window.
  if (account_) account_->Hide();
}

void MainFrm::DrawPicture(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT& box = item.rcItem;
  ::FillRect(dc, &box, ::GetSysColorBrush(COLOR_WINDOW));
  if (!scan_picture_) return;
  // The picture keeps its proportions, as wide as the box allows, centred.
  const SIZE size = qb::win::BitmapSize(scan_picture_.get());
  const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
  if (size.cx <= 0 || size.cy <= 0) return;
  int width = boxWidth, height = MulDiv(size.cy, boxWidth, size.cx);
  if (height > boxHeight) {
    height = boxHeight;
    width = MulDiv(size.cx, boxHeight, size.cy);
  }
  qb::win::MemoryDc source(::CreateCompatibleDC(dc));
  qb::win::Selection selected(source.get(), scan_picture_.get());
  ::TransparentBlt(dc, box.left + (boxWidth - width) / 2, box.top + (boxHeight - height) / 2, width,
                   height, source.get(), 0, 0, size.cx, size.cy, kPictureKey);
}

bool MainFrm::OnCommand(WPARAM wp) {
  const int id = LOWORD(wp);
  const bool clicked = HIWORD(wp) == STN_CLICKED || HIWORD(wp) == BN_CLICKED;
  if (!clicked) return false;
  switch (id) {
    case kPicture1: Picture1_Drop(); return true;
    case kPicture2: Picture2_Drop(); return true;
    case kLabel3: Label3_Click(); return true;
    case kCmdOpenAccountInfo: cmdOpenAccountInfo_Click(); return true;
    case kCommand1: Command1_Click(); return true;
    case kCommand2: Command2_Click(); return true;
  }
  return false;
}

bool MainFrm::OnSetCursor(HWND over) {
  return qb::win::ShowHandOver(over, {Picture1, Picture2, Label3});
}

LRESULT MainFrm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CTLCOLORSTATIC: {  // labels are transparent over the window colour
      auto dc = reinterpret_cast<HDC>(wp);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item.CtlID == kPicture1 || item.CtlID == kPicture2) DrawPicture(item);
      return TRUE;
    }
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wp))) return TRUE;
      break;
    case WM_COMMAND:
      if (OnCommand(wp)) return 0;
      break;
    case WM_SETFOCUS:  // activated: the focus goes on to a control
      if (focus_order_) focus_order_->Restore();
      return 0;
    case WM_CLOSE:
      QueryUnload();
      ::DestroyWindow(Handle());
      return 0;
    case WM_DESTROY:
      // Unloading cannot fail (the wait window's own messages run behind the barrier), so the
      // program always goes on to quit.
      if (wait_) wait_->Unload();
      ::PostQuitMessage(0);
      return 0;
  }
  return Default(msg, wp, lp);
}

}  // namespace qb::portable
