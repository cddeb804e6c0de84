#include "main/app/main_window_win.h"

#include <commctrl.h>

#include "main/app/account_window_win.h"
#include "main/app/app_texts.h"
#include "main/app/artwork_ids.h"
#include "main/app/scan_end_win.h"
#include "main/app/wait_window_win.h"
#include "main/scan/scan_run_win.h"
#include "main/scan/submission_page.h"
#include "shared/dpi_scale.h"
#include "shared/error.h"
#include "shared/win/accessible_name_win.h"
#include "shared/win/bitmap_win.h"
#include "shared/win/click_on_release_win.h"
#include "shared/win/dpi_win.h"
#include "shared/win/error_barrier_win.h"
#include "shared/win/font_win.h"
#include "shared/win/hand_cursor_win.h"
#include "shared/win/window_place_win.h"
#include "shared/win/window_text_win.h"

namespace qb::main {
namespace {

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr int kClientWidth = 606;
constexpr int kClientHeight = 410;
constexpr int kBackgroundTop = -8;                     // Image3 starts above the client area
constexpr COLORREF kScanKeyColour = RGB(255, 0, 255);  // transparent in the scan picture
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr int kCheckMarkRoom = 16;  // the check box's mark and gap before its text
constexpr int kValueGap = 4;        // between a grown caption and its value

bool FileExists(const char* name) {
  const DWORD attributes = ::GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

TForm1::TForm1(HINSTANCE instance, HWND applicationWindow)
    : app_version_(kBaseVersion),
      font_(MakeFormFont("MS Sans Serif", 11)),
      bold_font_(MakeFormFont("MS Sans Serif", 11, true)),
      link_font_(MakeFormFont("MS Sans Serif", 11, false, true)),
      heading_font_(MakeFormFont("Courier New", 16, true, true)) {
  LoadArtwork(instance);
  CreateForm(instance,
             {"TForm1", ::GetSysColorBrush(COLOR_BTNHIGHLIGHT),
              ::LoadIconA(instance, MAKEINTRESOURCEA(kProgramIcon))},
             kApplicationTitle, kStyle, 0, applicationWindow, {kClientWidth, kClientHeight});
  qb::win::CentreOn(Handle(), nullptr);
  CreateControls();
  qb::win::RunReportingErrors(nullptr, [this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::LoadArtwork(HINSTANCE instance) {
  // The sets made for the display's scale: drawn one to one, never stretched.
  background_.reset(qb::win::LoadArtworkBitmap(instance, kBackgroundBitmap, Dpi()));
  scan_picture_.reset(qb::win::LoadArtworkBitmap(instance, kScanBitmap, Dpi()));
  if (background_)
    background_brush_.reset(::CreatePatternBrush(static_cast<HBITMAP>(background_.get())));
}

void TForm1::CreateControls() {
  HFONT font = qb::win::FontOf(font_), bold = qb::win::FontOf(bold_font_);
  // Every box is designed at 96 DPI; the form base lays it out at the system's.
  // No word wrap: a text wider than its fixed box is cut at the edge rather than lost to a
  // hidden second line (fonts differ between systems).
  const DWORD label = WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
  // Image3, the background picture, is painted by the window itself (PaintBackground): as a
  // child it would sit above the controls created after it.
  Label1 = AddControl({"STATIC", "Operating System:", label, 24, 360, 104, 13, kLabel1, bold});
  Label2 = AddControl({"STATIC", "Computer Name  :", label, 24, 328, 102, 13, kLabel2, bold});
  Label3 = AddControl({"STATIC", "Model                :", label, 24, 344, 103, 13, kLabel3, bold});
  lblPCName = AddControl({"STATIC", "lblPCName", label, 136, 328, 0, 0, kLblPCName, font});
  lblModel = AddControl({"STATIC", "lblModel", label, 136, 344, 0, 0, kLblModel, font});
  lblOperatingSystem = AddControl(
      {"STATIC", "lblOperatingSystem", label, 144, 360, 0, 0, kLblOperatingSystem, font});
  for (HWND fitted : {lblPCName, lblModel, lblOperatingSystem}) qb::win::FitLabelToText(fitted);
  Label9 = AddControl({"STATIC", "PC Information", label, 24, 301, 140, 18, kLabel9,
                       qb::win::FontOf(heading_font_)});
  Image1 =
      AddControl({"STATIC", "", WS_VISIBLE | SS_OWNERDRAW | SS_NOTIFY, 200, 136, 225, 57, kImage1});
  Label4 = AddControl({"STATIC", "Already have an account?", label | SS_NOTIFY, 448, 296, 125, 13,
                       kLabel4, qb::win::FontOf(link_font_)});
  qb::win::ReportClickOnRelease(Image1);
  qb::win::ReportClickOnRelease(Label4);
  StatusBar1 = AddControl({STATUSCLASSNAMEA, "",
                           WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER, 0, 391,
                           606, 19, kStatusBar1, font});
  ::SendMessageA(StatusBar1, SB_SIMPLE, TRUE, 0);
  chkboxInternet = AddControl({"BUTTON", "I do not have internet conection",
                               WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 216, 200, 193, 17,
                               kChkboxInternet, font});
  // Fonts do not grow in step with the DPI: away from 96 a fixed box grows to its text.
  if (Dpi() != kDesignDpi) {
    for (HWND fixed : {Label1, Label2, Label3, Label9, Label4})
      qb::win::GrowLabelToText(fixed, false);
    qb::win::GrowLabelToText(chkboxInternet, false, Px(kCheckMarkRoom));
    qb::win::KeepRightOf(lblPCName, Label2, Px(kValueGap));
    qb::win::KeepRightOf(lblModel, Label3, Px(kValueGap));
    qb::win::KeepRightOf(lblOperatingSystem, Label1, Px(kValueGap));
  }
  // Keys: the scan picture first, then the check box under it, then the account link.
  qb::win::ActOnKeys(Image1);
  qb::win::SetAccessibleName(Image1, L"Scan now");  // a picture: its name is its action
  qb::win::ActOnKeys(Label4);
  focus_order_ = std::make_unique<qb::win::FocusOrder>(
      Handle(), std::vector<HWND>{Image1, Label4, chkboxInternet});
  // Outside the client area on purpose: it only holds the page template.
  DriverTemplateMemo = AddControl(
      {"EDIT", "", WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL, 640,
       256, 497, 89, kDriverTemplateMemo, font, WS_EX_CLIENTEDGE});
  ::SendMessageA(DriverTemplateMemo, EM_SETLIMITTEXT, 0, 0);  // no 30000-character cap
  SetTemplateText(DefaultPageTemplate());
}

void TForm1::AttachWindows(TfrmAccount* account, TfrmWaiting* waiting) {
  account_ = account;
  waiting_ = waiting;
}

void TForm1::FormCreate() {
  app_version_ = AppVersionFor(FileExists(kUploaderFileName));
  driver_controller_ = std::make_unique<DriverController>();
  pc_info_controller_ = std::make_unique<PCInfoController>();
  const ComputerFacts& facts = pc_info_controller_->Facts();
  SetLabel(lblPCName, facts.ComputerName);
  SetLabel(lblOperatingSystem, OperatingSystemLabel(facts));
  SetLabel(lblModel, ModelLabel(facts));
  ::SetWindowTextA(Handle(), MainCaption(app_version_).c_str());
}

void TForm1::SetLabel(HWND label, const std::string& text) {
  // The old text's area is repainted from the background, so a shorter text leaves no trace.
  const RECT before = qb::win::RectInParent(label);
  ::SetWindowTextA(label, text.c_str());
  qb::win::FitLabelToText(label);
  ::InvalidateRect(Handle(), &before, TRUE);
  ::InvalidateRect(label, nullptr, TRUE);
}

void TForm1::Image1Click() {
  // An error of the scan reaches the error report once the hold has given the windows back: the
  // box is then owned by this window.
  const ScanHold hold(Handle(), waiting_ ? waiting_->Handle() : nullptr);
  if (waiting_) waiting_->ShowAndPaint();
  DoScan();
}

std::string TForm1::BuildDriverReport() {
  return qb::main::BuildDriverReport(*driver_controller_, *pc_info_controller_);
}

void TForm1::DoScan() {
  // Without the services (start-up failed) there is nothing to take an inventory of.
  if (!driver_controller_ || !pc_info_controller_)
    throw Error("The device inventory is not available");
  // The template is read before the inventory starts, the check box once the page is written.
  RunScan({Handle(), TemplateText(), app_version_, [this] { return InternetUnavailable(); }},
          *driver_controller_, *pc_info_controller_);
}

void TForm1::Label4Click() {
  if (account_) account_->ShowNonModal();
}

bool TForm1::InternetUnavailable() const {
  return ::SendMessageA(chkboxInternet, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string TForm1::TemplateText() const { return qb::win::WindowText(DriverTemplateMemo); }

void TForm1::SetTemplateText(const std::string& text) {
  ::SetWindowTextA(DriverTemplateMemo, text.c_str());
}

void TForm1::PaintBackground(HDC dc) {
  RECT client{};
  ::GetClientRect(Handle(), &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  if (!background_) return;
  qb::win::MemoryDc source(::CreateCompatibleDC(dc));
  qb::win::Selection picture(source.get(), background_.get());
  const SIZE size = qb::win::BitmapSize(background_.get());
  ::BitBlt(dc, 0, Px(kBackgroundTop), size.cx, size.cy, source.get(), 0, 0, SRCCOPY);
}

// Labels and the check box lie over the background: they get the background itself as their
// brush, aligned so that its pattern continues the picture under them.
LRESULT TForm1::ColourStatic(HDC dc, HWND control) {
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, control == Label9 ? kGrey : ::GetSysColor(COLOR_WINDOWTEXT));
  if (!background_brush_) return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  const RECT r = qb::win::RectInParent(control);
  ::SetBrushOrgEx(dc, -r.left, -(r.top - Px(kBackgroundTop)), nullptr);
  return reinterpret_cast<LRESULT>(background_brush_.get());
}

void TForm1::DrawImage1(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT& box = item.rcItem;
  if (background_brush_) {
    const RECT r = qb::win::RectInParent(item.hwndItem);
    ::SetBrushOrgEx(dc, -r.left, -(r.top - Px(kBackgroundTop)), nullptr);
    ::FillRect(dc, &box, static_cast<HBRUSH>(background_brush_.get()));
  }
  if (!scan_picture_) return;
  qb::win::MemoryDc source(::CreateCompatibleDC(dc));
  qb::win::Selection picture(source.get(), scan_picture_.get());
  const SIZE size = qb::win::BitmapSize(scan_picture_.get());
  ::TransparentBlt(dc, box.left, box.top, box.right - box.left, box.bottom - box.top, source.get(),
                   0, 0, size.cx, size.cy, kScanKeyColour);
}

bool TForm1::OnCommand(WPARAM wp) {
  if (HIWORD(wp) != STN_CLICKED) return false;
  if (LOWORD(wp) == kImage1) {
    Image1Click();
    return true;
  }
  if (LOWORD(wp) == kLabel4) {
    Label4Click();
    return true;
  }
  return false;
}

LRESULT TForm1::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: PaintBackground(reinterpret_cast<HDC>(wp)); return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return ColourStatic(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item.CtlID == kImage1) DrawImage1(item);
      return TRUE;
    }
    case WM_SETCURSOR:
      if (qb::win::ShowHandOver(reinterpret_cast<HWND>(wp), {Image1, Label4})) return TRUE;
      break;
    case WM_COMMAND:
      if (OnCommand(wp)) return 0;
      break;
    case WM_SETFOCUS:  // activated: the focus goes on to a control
      if (focus_order_) focus_order_->Restore();
      return 0;
    case WM_SHOWWINDOW:
      // Hidden and shown again with the minimised application window: the windows this one
      // owns (the account dialog) follow it.
      if (lp == SW_PARENTCLOSING) ::ShowOwnedPopups(Handle(), FALSE);
      if (lp == SW_PARENTOPENING) ::ShowOwnedPopups(Handle(), TRUE);
      break;
    case WM_SYSCOMMAND:
      // The task-bar button is the owner's: minimising goes there, and hides this window too.
      if ((wp & 0xFFF0) == SC_MINIMIZE && ::GetWindow(Handle(), GW_OWNER)) {
        ::ShowWindow(::GetWindow(Handle(), GW_OWNER), SW_MINIMIZE);
        return 0;
      }
      break;
    case WM_DESTROY: ::PostQuitMessage(0); return 0;
  }
  return Default(msg, wp, lp);
}

}  // namespace qb::main
