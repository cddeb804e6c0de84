#pragma once
// Plain windows for the desktop tests, and the window of "another program": a window of another
// thread, with its own input queue.
#include <windows.h>

#include <thread>

#include "shared/win/handles_win.h"

namespace qb::test {

// A plain window of a class of the test's own, hidden, at 100, 100 (300 x 200).
// Dispatches the messages waiting for this thread.
inline void PumpPending() {
  MSG msg{};
  while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
}

inline HWND MakeWindow(const char* title, DWORD style, DWORD exStyle, HWND owner) {
  WNDCLASSA existing{};
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  if (!::GetClassInfoA(instance, "QbDesktopTestWindow", &existing)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "QbDesktopTestWindow";
    ::RegisterClassA(&wc);
  }
  return ::CreateWindowExA(exStyle, "QbDesktopTestWindow", title, style, 100, 100, 300, 200, owner,
                           nullptr, instance, nullptr);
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

}  // namespace qb::test
