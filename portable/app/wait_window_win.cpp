#include "portable/app/wait_window_win.h"

#include "portable/app/wait_sweep.h"
#include "shared/dpi_scale.h"
#include "shared/win/accessible_name_win.h"
#include "shared/win/dpi_win.h"

namespace qb::portable {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN;  // no border, no title bar
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;          // not in the task bar
constexpr UINT kActivated = WM_APP + 1;
constexpr UINT kRunScan = WM_APP + 2;

}  // namespace

frmWait::frmWait(HINSTANCE instance, HWND owner, std::function<void(const std::wstring&)> scan,
                 std::function<void()> stop)
    : instance_(instance),
      owner_(owner),
      scan_(std::move(scan)),
      stop_(std::move(stop)),
      modal_(owner),
      font_(MakeFormFont("MS Sans Serif", 8.25)) {}

frmWait::~frmWait() { Unload(); }

void frmWait::Load() {
  if (Loaded()) return;
  CreateForm(instance_, {"frmWait", reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), nullptr},
             "Please wait", kStyle, kExStyle, owner_, 5355, 2160);
  Picture1 =
      AddControl("STATIC", "", WS_VISIBLE | SS_OWNERDRAW, 840, 1320, 3255, 255, kPicture1, nullptr);
  lblStatus =
      AddControl("STATIC", "It may take up to 3 minutes.....", WS_VISIBLE | SS_CENTER | SS_NOPREFIX,
                 120, 1080, 5055, 375, kLblStatus, FontOf(font_));
  qb::win::SetAccessibleName(Picture1, L"Scan progress");
  if (SystemDpi() != kDesignDpi) qb::win::GrowLabelToText(lblStatus, true);
  ::SetTimer(Handle(), kTimer1, kTimer1Interval, nullptr);
  box_owner_.emplace(Handle());
  activated_ = false;
}

void frmWait::ShowModal() {
  Load();
  modal_.Run(Handle(), [this] {
    ::UpdateWindow(Handle());
    // Activation runs from the queue, after the window has been shown and painted (also where
    // the window manager does not make it active).
    ::PostMessageA(Handle(), kActivated, 0, 0);
  });
}

void frmWait::Unload() noexcept {
  modal_.End();
  cProgress.reset();
  box_owner_.reset();
  if (!Loaded()) return;
  HWND self = Handle();
  ::KillTimer(self, kTimer1);
  ::DestroyWindow(self);
  Picture1 = lblStatus = nullptr;
  modal_.ActivateOwner();
}

void frmWait::Cancel() {
  stop_();
  Unload();
}

void frmWait::SetStatus(const std::wstring& text) {
  if (lblStatus) qb::win::SetWideWindowText(lblStatus, text);
}

void frmWait::Form_Activate() {
  // Once per showing: a later activation (after a message box over this window, say) must not
  // start a second scan inside the first.
  if (activated_ || !Loaded()) return;
  activated_ = true;
  cProgress = std::make_unique<cProgressBar>();
  cProgress->DrawObject(Picture1);
  cProgress->Min(0);
  cProgress->Max(100);
  cProgress->Tag(L"5");
  cProgress->XpStyle(true);
  // The scan runs as a message of its own, behind the window layer's error barrier: its error is
  // reported while this window still stands, and the window unloads afterwards either way.
  ::SendMessageA(Handle(), kRunScan, 0, 0);
  Unload();
}

void frmWait::Timer1_Timer() {
  if (!cProgress) return;
  const SweepState after = SweepTick({cProgress->value(), cProgress->Tag()}, cProgress->Max());
  cProgress->Tag(after.tag);
  cProgress->value(after.value);
}

LRESULT frmWait::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ACTIVATE:  // handled from the queue, outside the activation itself
      if (LOWORD(wp) != WA_INACTIVE) ::PostMessageA(Handle(), kActivated, 0, 0);
      break;
    case kActivated: Form_Activate(); return 0;
    case kRunScan: scan_(gScanMode); return 0;
    case WM_TIMER:
      if (wp == kTimer1) Timer1_Timer();
      return 0;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (item.CtlID == kPicture1 && cProgress)
        cProgress->DrawToDC(item.hwndItem, item.hDC, item.rcItem.left, item.rcItem.top,
                            item.rcItem.right, item.rcItem.bottom);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      auto dc = reinterpret_cast<HDC>(wp);
      ::SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    }
    case WM_CLOSE:  // Alt+F4: the window's cancel
      Cancel();
      return 0;
    case WM_COMMAND:  // Esc, through the dialog keys of the modal loop and of the scan's pump
      if (LOWORD(wp) == IDCANCEL) Cancel();
      return 0;
  }
  return Default(msg, wp, lp);
}

}  // namespace qb::portable
