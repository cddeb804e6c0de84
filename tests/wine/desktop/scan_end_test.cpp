#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "main/app/scan_end_win.h"
#include "shared/win/handles_win.h"

namespace {

HWND MakeWindow(const char* title, DWORD style, DWORD exStyle, HWND owner) {
  WNDCLASSA existing{};
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  if (!::GetClassInfoA(instance, "QbScanEndTest", &existing)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "QbScanEndTest";
    ::RegisterClassA(&wc);
  }
  return ::CreateWindowExA(exStyle, "QbScanEndTest", title, style, 100, 100, 300, 200, owner,
                           nullptr, instance, nullptr);
}

void PumpPending() {
  MSG msg{};
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
}

// A visible window of another thread, with its own input queue: to the system, the window of
// another program (a browser, a folder window). Lives until the object goes.
class ForeignWindow {
 public:
  explicit ForeignWindow(bool takeForeground)
      : ready_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this, takeForeground] { Run(takeForeground); });
    ::WaitForSingleObject(ready_.get(), 10000);
  }
  ~ForeignWindow() {
    ::PostThreadMessageA(thread_id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;
  HWND handle() const { return window_; }

 private:
  void Run(bool takeForeground) {
    thread_id_ = ::GetCurrentThreadId();
    window_ = MakeWindow("Another program", WS_OVERLAPPEDWINDOW, 0, nullptr);
    ::ShowWindow(window_, takeForeground ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
    if (takeForeground) ::SetForegroundWindow(window_);
    ::SetEvent(ready_.get());
    MSG msg{};
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) ::DispatchMessageA(&msg);
    ::DestroyWindow(window_);
  }

  qb::win::KernelHandle ready_;
  std::thread thread_;
  DWORD thread_id_ = 0;
  HWND window_ = nullptr;
};

// A main window and its wait window as a scan leaves them: the main window disabled, the wait
// window shown on top and active, another program's window further down.
class ScanEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    main_ = MakeWindow("Main", WS_OVERLAPPEDWINDOW, 0, nullptr);
    wait_ = MakeWindow("Wait", WS_POPUP | WS_CAPTION, WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, main_);
    ASSERT_TRUE(main_ && wait_);
    ::ShowWindow(main_, SW_SHOWNORMAL);
    ASSERT_TRUE(::SetForegroundWindow(main_));
    ::EnableWindow(main_, FALSE);
    ::ShowWindow(wait_, SW_SHOW);
    PumpPending();
    ASSERT_EQ(::GetForegroundWindow(), wait_);
  }
  void TearDown() override {
    ::DestroyWindow(wait_);
    ::DestroyWindow(main_);
    PumpPending();
  }

  HWND main_ = nullptr, wait_ = nullptr;
};

// The window is enabled before the wait window goes: hidden first, the system would hand the
// activation to the other program's window instead.
TEST_F(ScanEndTest, ActivationComesBackToTheMainWindowNotToAnotherProgramBehindIt) {
  ForeignWindow behind(false);
  ::SetWindowPos(behind.handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(::GetForegroundWindow(), wait_);

  qb::EndScanHold(main_, wait_);
  PumpPending();
  EXPECT_TRUE(::IsWindowEnabled(main_));
  EXPECT_FALSE(::IsWindowVisible(wait_));
  EXPECT_EQ(::GetActiveWindow(), main_);
  EXPECT_EQ(::GetForegroundWindow(), main_);
}

// A program that took the foreground during the scan, as the browser opened for the page does,
// keeps it: the main window is enabled behind it.
TEST_F(ScanEndTest, AnotherProgramThatTookTheForegroundKeepsIt) {
  ForeignWindow browser(true);
  PumpPending();
  ASSERT_EQ(::GetForegroundWindow(), browser.handle());

  qb::EndScanHold(main_, wait_);
  PumpPending();
  EXPECT_EQ(::GetForegroundWindow(), browser.handle());
  EXPECT_TRUE(::IsWindowEnabled(main_));
  EXPECT_FALSE(::IsWindowVisible(wait_));
}

}  // namespace
