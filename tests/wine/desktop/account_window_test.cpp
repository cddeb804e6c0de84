// frmAccount shown modally over the main window: centred on it, the owner disabled while it is
// shown, the focus in the e-mail box; every way out enables the owner before the window goes,
// so that the owner, not another program's window behind it, is active again.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "foreign_window.h"
#include "portable/app/account_window_win.h"

namespace {

using qb::portable::frmAccount;

using qb::test::PumpPending;

// Runs `step` once, from the message loop that is running when the timer fires.
std::function<void()> g_step;
void CALLBACK RunStep(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  if (g_step) std::exchange(g_step, nullptr)();
}
void WhenTheLoopRuns(std::function<void()> step) {
  g_step = std::move(step);
  ::SetTimer(nullptr, 0, 100, RunStep);
}

// Whether the owner was enabled when the form was hidden or destroyed.
struct Going {
  HWND owner;
  int seen = 0;
  bool owner_enabled = false;
};
LRESULT CALLBACK WatchGoing(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
  auto* going = reinterpret_cast<Going*>(data);
  if ((msg == WM_SHOWWINDOW && !wp) || msg == WM_DESTROY) {
    if (going->seen++ == 0) going->owner_enabled = ::IsWindowEnabled(going->owner) != FALSE;
  }
  if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, WatchGoing, 1);
  return ::DefSubclassProc(hwnd, msg, wp, lp);
}

// A visible main window in front, and another program's window behind it.
class AccountWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = qb::test::MakeWindow("Main", WS_OVERLAPPEDWINDOW, 0, nullptr);
    ASSERT_NE(owner_, nullptr);
    ::SetWindowPos(owner_, nullptr, 300, 200, 500, 400, SWP_NOZORDER);
    ::ShowWindow(owner_, SW_SHOWNORMAL);
    ::SetForegroundWindow(owner_);
    ::SetWindowPos(behind_.handle(), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PumpPending();
    ASSERT_EQ(::GetForegroundWindow(), owner_);
  }
  void TearDown() override {
    ::EnableWindow(owner_, TRUE);
    ::DestroyWindow(owner_);
    PumpPending();
  }

  qb::test::ForeignWindow behind_{false};
  HWND owner_ = nullptr;
};

// While shown.
struct Shown {
  bool visible = false, owner_enabled = true, active = false, focus_in_email = false;
  RECT rect{};
};

TEST_F(AccountWindow, EveryWayOutEnablesTheOwnerFirstAndLeavesItActive) {
  const struct {
    const char* what;
    UINT msg;
    WPARAM wp;
    int saves, cancels;
  } ways[] = {
      {"Save", WM_COMMAND, MAKEWPARAM(frmAccount::kCmdSave, BN_CLICKED), 1, 0},
      {"Cancel", WM_COMMAND, MAKEWPARAM(frmAccount::kCmdCancel, BN_CLICKED), 0, 1},
      {"Escape", WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0, 1},
      {"the close box", WM_CLOSE, 0, 0, 1},
  };
  for (const auto& way : ways) {
    int saves = 0, cancels = 0;
    frmAccount form(
        ::GetModuleHandleA(nullptr), owner_, [&] { ++saves; }, [&] { ++cancels; });
    HWND self = form.Handle();
    Going going{owner_};
    ::SetWindowSubclass(self, WatchGoing, 1, reinterpret_cast<DWORD_PTR>(&going));
    Shown shown;
    WhenTheLoopRuns([&] {
      shown.visible = ::IsWindowVisible(self) != FALSE;
      shown.owner_enabled = ::IsWindowEnabled(owner_) != FALSE;
      shown.active = ::GetActiveWindow() == self;
      shown.focus_in_email = ::GetFocus() == ::GetDlgItem(self, frmAccount::kTxtEmail);
      ::GetWindowRect(self, &shown.rect);
      ::SendMessageA(self, way.msg, way.wp, 0);
    });
    form.ShowModal();
    PumpPending();

    EXPECT_TRUE(shown.visible) << way.what;
    EXPECT_FALSE(shown.owner_enabled) << way.what << ": the owner takes input while it is shown";
    EXPECT_TRUE(shown.active) << way.what;
    EXPECT_TRUE(shown.focus_in_email) << way.what;
    // Centred on the owner (300..800, 200..600), to half a pixel.
    EXPECT_NEAR(shown.rect.left + shown.rect.right, 1100, 1) << way.what;
    EXPECT_NEAR(shown.rect.top + shown.rect.bottom, 800, 1) << way.what;

    EXPECT_EQ(saves, way.saves) << way.what;
    EXPECT_EQ(cancels, way.cancels) << way.what;
    EXPECT_FALSE(::IsWindowVisible(self)) << way.what;
    EXPECT_TRUE(::IsWindow(self)) << way.what << ": the window stays loaded";
    EXPECT_EQ(going.seen, 1) << way.what;
    EXPECT_TRUE(going.owner_enabled) << way.what << ": the owner was still disabled as it went";
    EXPECT_TRUE(::IsWindowEnabled(owner_)) << way.what;
    EXPECT_EQ(::GetActiveWindow(), owner_) << way.what;
    EXPECT_EQ(::GetForegroundWindow(), owner_) << way.what;
  }
}

TEST_F(AccountWindow, AShowingWhileShownIsIgnored) {
  int nested = 0;
  frmAccount form(
      ::GetModuleHandleA(nullptr), owner_, [] {}, [] {});
  WhenTheLoopRuns([&] {
    form.ShowModal();  // returns at once: the window is already shown
    ++nested;
    form.cmdCancel_Click();
  });
  form.ShowModal();
  EXPECT_EQ(nested, 1);
  EXPECT_TRUE(::IsWindowEnabled(owner_));
}

// A quit request (the session ending) while the window is shown ends its loop and reaches the
// program's own loop.
TEST_F(AccountWindow, AQuitRequestWhileShownIsPassedOnToTheProgramsLoop) {
  frmAccount form(
      ::GetModuleHandleA(nullptr), owner_, [] {}, [] {});
  WhenTheLoopRuns([] { ::PostQuitMessage(7); });
  form.ShowModal();
  MSG msg{};
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
      << "the quit request was swallowed";
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
