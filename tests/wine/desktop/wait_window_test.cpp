#include "portable/app/wait_window_win.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foreign_window.h"
#include "shared/win/message_loop_win.h"

namespace {

using qb::portable::frmWait;

// A visible owner window in the middle of the screen, as the main window is.
class WaitWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QbpWaitOwner";
    ::RegisterClassA(&wc);
    owner_ = ::CreateWindowExA(0, wc.lpszClassName, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300,
                               200, 500, 400, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override { ::DestroyWindow(owner_); }

  HWND owner_ = nullptr;
};

// What the wait window looks like while its scan runs.
struct SeenDuringScan {
  std::wstring mode;
  LONG_PTR style = 0, ex_style = 0;
  RECT rect{};
  bool owner_enabled = true;
  std::string status;
  RECT picture1{}, lblStatus{};  // in the window's client area
  bool picture1_first = false;   // created before the status label
};

RECT RectInParent(HWND control) {
  RECT r{};
  ::GetWindowRect(control, &r);
  ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string ChildText(HWND window, int id) {
  char text[256] = {};
  ::GetDlgItemTextA(window, id, text, sizeof text);
  return text;
}

TEST_F(WaitWindow, RunsTheScanOnceWithItsModeWhileShownModallyAndBorderless) {
  std::vector<SeenDuringScan> scans;
  frmWait* self = nullptr;
  frmWait wait(
      ::GetModuleHandleA(nullptr), owner_,
      [&](const std::wstring& mode) {
        HWND w = self->Handle();
        SeenDuringScan seen;
        seen.mode = mode;
        seen.style = ::GetWindowLongPtrA(w, GWL_STYLE);
        seen.ex_style = ::GetWindowLongPtrA(w, GWL_EXSTYLE);
        ::GetWindowRect(w, &seen.rect);
        seen.owner_enabled = ::IsWindowEnabled(owner_) != FALSE;
        seen.status = ChildText(w, frmWait::kLblStatus);
        seen.picture1 = RectInParent(::GetDlgItem(w, frmWait::kPicture1));
        seen.lblStatus = RectInParent(::GetDlgItem(w, frmWait::kLblStatus));
        seen.picture1_first = ::GetWindow(w, GW_CHILD) == ::GetDlgItem(w, frmWait::kPicture1);
        scans.push_back(seen);
        self->SetStatus(L"Getting Drivers Information");
        EXPECT_EQ(ChildText(w, frmWait::kLblStatus), "Getting Drivers Information");
      },
      [] {});
  self = &wait;
  wait.SetScanMode(L"offline");
  wait.ShowModal();

  ASSERT_EQ(scans.size(), 1u);
  const SeenDuringScan& seen = scans[0];
  EXPECT_EQ(seen.mode, L"offline");
  EXPECT_EQ(seen.status, "It may take up to 3 minutes.....");
  EXPECT_FALSE(seen.owner_enabled) << "the owner takes input during the scan";
  EXPECT_EQ(seen.style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME), 0);
  EXPECT_TRUE(seen.ex_style & WS_EX_TOOLWINDOW) << "shown in the task bar";
  EXPECT_EQ(seen.rect.right - seen.rect.left, 357);  // 5355 x 2160 twips at 96 dpi
  EXPECT_EQ(seen.rect.bottom - seen.rect.top, 144);
  // Centred on the owner (300..800, 200..600), to half a pixel.
  EXPECT_NEAR(seen.rect.left + seen.rect.right, 1100, 1);
  EXPECT_NEAR(seen.rect.top + seen.rect.bottom, 800, 1);
  // Picture1 (840, 1320, 3255 x 255 twips) and lblStatus (120, 1080, 5055 x 375 twips).
  EXPECT_EQ(seen.picture1.left, 56);
  EXPECT_EQ(seen.picture1.top, 88);
  EXPECT_EQ(seen.picture1.right - seen.picture1.left, 217);
  EXPECT_EQ(seen.picture1.bottom - seen.picture1.top, 17);
  EXPECT_EQ(seen.lblStatus.left, 8);
  EXPECT_EQ(seen.lblStatus.top, 72);
  EXPECT_EQ(seen.lblStatus.right - seen.lblStatus.left, 337);
  EXPECT_EQ(seen.lblStatus.bottom - seen.lblStatus.top, 25);
  EXPECT_TRUE(seen.picture1_first);

  EXPECT_FALSE(wait.Loaded()) << "the window stays loaded after its scan";
  EXPECT_TRUE(::IsWindowEnabled(owner_));
}

// Dismisses the test's message box from a timer, as a user would.
void CALLBACK PressOk(HWND, UINT, UINT_PTR, DWORD) {
  if (HWND box = ::FindWindowA("#32770", "QbpWaitTest")) ::PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(WaitWindow, AReactivationDuringTheScanStartsNoSecondScanButTheNextShowingDoes) {
  int scans = 0;
  frmWait* self = nullptr;
  frmWait wait(
      ::GetModuleHandleA(nullptr), owner_,
      [&](const std::wstring&) {
        if (++scans > 1) return;  // a nested scan: counted, not repeated
        // A message box over the wait window, then the wait window active again.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, PressOk);
        ::MessageBoxA(self->Handle(), "box", "QbpWaitTest", MB_OK);
        ::KillTimer(nullptr, timer);
        ::SetActiveWindow(self->Handle());
        ::SetForegroundWindow(self->Handle());
        for (int i = 0; i < 20; ++i) {
          qb::win::PumpPendingMessages();
          ::Sleep(10);
        }
      },
      [] {});
  self = &wait;
  wait.SetScanMode(L"online");
  wait.ShowModal();
  EXPECT_EQ(scans, 1);
  scans = 0;
  wait.ShowModal();
  EXPECT_EQ(scans, 1) << "the next showing runs its own scan";
}

// The ways a user cancels: Alt+F4 (the close), and Esc, which reaches the window as a key while
// the scan lets messages run.
struct CancelWay {
  const char* name;
  void (*cancel)(HWND wait);
};
const CancelWay kCancelWays[] = {
    {"Alt+F4", [](HWND wait) { ::SendMessageA(wait, WM_CLOSE, 0, 0); }},
    {"Esc while the scan lets messages run",
     [](HWND wait) {
       ::PostMessageA(wait, WM_KEYDOWN, VK_ESCAPE, 1);
       qb::win::PumpPendingMessages();
     }},
    {"Esc through the dialog keys",  // IsDialogMessage turns Esc into IDCANCEL
     [](HWND wait) { ::SendMessageA(wait, WM_COMMAND, IDCANCEL, 0); }},
};

TEST_F(WaitWindow, CancelSetsTheStopFlagAndUnloadsWhileTheScanGoesOn) {
  for (const CancelWay& way : kCancelWays) {
    bool stopped = false, loadedAfterCancel = true;
    int statusesAfterCancel = 0;
    frmWait* self = nullptr;
    frmWait wait(
        ::GetModuleHandleA(nullptr), owner_,
        [&](const std::wstring&) {
          way.cancel(self->Handle());
          loadedAfterCancel = self->Loaded();
          self->SetStatus(L"later step");  // the scan's later steps find no window
          ++statusesAfterCancel;
        },
        [&] { stopped = true; });
    self = &wait;
    wait.SetScanMode(L"online");
    wait.ShowModal();
    EXPECT_TRUE(stopped) << way.name;
    EXPECT_FALSE(loadedAfterCancel) << way.name;
    EXPECT_EQ(statusesAfterCancel, 1) << way.name;
    EXPECT_TRUE(::IsWindowEnabled(owner_)) << way.name;
  }
}

// Whether the owner was enabled when the wait window was destroyed.
struct WaitWindowGoing {
  HWND owner;
  bool seen = false, owner_enabled = false;
};
LRESULT CALLBACK WatchWaitWindowGoing(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                      DWORD_PTR data) {
  auto* going = reinterpret_cast<WaitWindowGoing*>(data);
  if (msg == WM_DESTROY && !going->seen) {
    going->seen = true;
    going->owner_enabled = ::IsWindowEnabled(going->owner) != FALSE;
  }
  if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, WatchWaitWindowGoing, 1);
  return ::DefSubclassProc(hwnd, msg, wp, lp);
}

// The owner is enabled before the window goes, so that the owner, not another program's window
// behind it, is active again; whether the scan ends by itself or is cancelled.
TEST_F(WaitWindow, TheOwnerIsEnabledBeforeTheWindowGoesAndIsActiveAfterwards) {
  qb::test::ForeignWindow behind(false);
  ::SetForegroundWindow(owner_);
  ::SetWindowPos(behind.handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  qb::win::PumpPendingMessages();
  ASSERT_EQ(::GetForegroundWindow(), owner_);
  for (const bool cancelled : {false, true}) {
    WaitWindowGoing going{owner_};
    bool activeWhileShown = false;
    frmWait* self = nullptr;
    frmWait wait(
        ::GetModuleHandleA(nullptr), owner_,
        [&](const std::wstring&) {
          ::SetWindowSubclass(self->Handle(), WatchWaitWindowGoing, 1,
                              reinterpret_cast<DWORD_PTR>(&going));
          activeWhileShown = ::GetActiveWindow() == self->Handle();
          if (cancelled) ::SendMessageA(self->Handle(), WM_CLOSE, 0, 0);
        },
        [] {});
    self = &wait;
    wait.SetScanMode(L"online");
    wait.ShowModal();
    qb::win::PumpPendingMessages();
    EXPECT_TRUE(activeWhileShown) << "cancelled " << cancelled;
    EXPECT_TRUE(going.seen) << "cancelled " << cancelled;
    EXPECT_TRUE(going.owner_enabled) << "cancelled " << cancelled << ": still disabled as it went";
    EXPECT_EQ(::GetActiveWindow(), owner_) << "cancelled " << cancelled;
    EXPECT_EQ(::GetForegroundWindow(), owner_) << "cancelled " << cancelled;
  }
}

}  // namespace
