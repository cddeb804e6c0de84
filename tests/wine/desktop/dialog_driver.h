#pragma once
// Drives a modal dialog of this process from a second thread while the test's own thread sits in
// the dialog's call: finds windows by title, reads controls, presses buttons by posting their
// commands. Needs the test run's X display (the env's Xvfb).
#include <windows.h>

#include <commdlg.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace qb::test {

constexpr DWORD kDialogTimeoutMs = 15000;

// Polls until the condition holds or the time is up; true when it held.
inline bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDialogTimeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

struct DialogSearch {
  const std::string* title;  // "*": any title
  HWND except;
  HWND found;
};

inline bool IsOurVisibleDialog(HWND hwnd) {
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  char cls[32] = {};
  ::GetClassNameA(hwnd, cls, sizeof cls);
  return pid == ::GetCurrentProcessId() && std::string(cls) == "#32770" && ::IsWindowVisible(hwnd);
}

inline BOOL CALLBACK MatchDialog(HWND hwnd, LPARAM lp) {
  auto* s = reinterpret_cast<DialogSearch*>(lp);
  char text[256] = {};
  ::GetWindowTextA(hwnd, text, sizeof text);
  if (hwnd == s->except || !IsOurVisibleDialog(hwnd) || (*s->title != "*" && *s->title != text))
    return TRUE;
  s->found = hwnd;
  return FALSE;
}

// A visible dialog-class window of this process with exactly this title ("*": any title), other
// than `except`.
inline HWND FindDialog(const std::string& title, HWND except = nullptr) {
  DialogSearch search{&title, except, nullptr};
  ::EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline HWND WaitForDialog(const std::string& title, HWND except = nullptr,
                          DWORD timeoutMs = kDialogTimeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindDialog(title, except)) != nullptr; }, timeoutMs);
  return found;
}

inline std::string WindowText(HWND hwnd) {
  char text[1024] = {};
  ::GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

// Every static text of a dialog (a message box's message among them), joined by "|".
inline std::string StaticTexts(HWND dialog) {
  std::string texts;
  for (HWND child = ::FindWindowExA(dialog, nullptr, "Static", nullptr); child;
       child = ::FindWindowExA(dialog, child, "Static", nullptr)) {
    const std::string text = WindowText(child);
    if (!text.empty()) texts += (texts.empty() ? "" : "|") + text;
  }
  return texts;
}

inline void Press(HWND dialog, int command) { ::PostMessageA(dialog, WM_COMMAND, command, 0); }

// The save dialog's controls (explorer style).
constexpr int kFilterCombo = 0x470;    // cmb1
constexpr int kFileNameCombo = 0x47c;  // cmb13
constexpr int kFileNameEdit = 0x480;   // edt1

inline HWND FileNameControl(HWND dialog) {
  if (HWND combo = ::GetDlgItem(dialog, kFileNameCombo)) return combo;
  return ::GetDlgItem(dialog, kFileNameEdit);
}

inline std::string SelectedFilter(HWND dialog) {
  HWND combo = ::GetDlgItem(dialog, kFilterCombo);
  const LRESULT index = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return "<none>";
  char text[256] = {};
  ::SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

inline std::string CurrentFolder(HWND dialog) {
  char folder[MAX_PATH] = {};
  ::SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folder));
  return folder;
}

inline BOOL CALLBACK CancelIfOurDialog(HWND hwnd, LPARAM) {
  if (IsOurVisibleDialog(hwnd)) Press(hwnd, IDCANCEL);
  return TRUE;
}

// Cancels every dialog of this process that is still open.
inline void CancelLeftoverDialogs() { ::EnumWindows(CancelIfOurDialog, 0); }

// Runs the script on a second thread while the test's thread makes its modal call. Once the
// script is done, a dialog still open a few seconds later (a step that failed) is cancelled, so
// the test's call comes back instead of hanging. Destroy it after that call has returned.
class DialogDriver {
 public:
  explicit DialogDriver(std::function<void()> script)
      : thread_([this, script] {
          script();
          for (int tick = 0; !finished_; ++tick) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (tick >= 30) CancelLeftoverDialogs();
          }
        }) {}
  ~DialogDriver() {
    finished_ = true;
    thread_.join();
  }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

 private:
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

}  // namespace qb::test
