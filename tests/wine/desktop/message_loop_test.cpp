// The one message loop, its pump and the error barrier of the window procedures: the dialog
// keys reach the window of the message whichever of them dispatches it, a scan that lets its
// messages run handles the wait window's Esc once, and a handler's error is reported once over
// its window while the program goes on.
#include "shared/win/message_loop_win.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "installed_error_report.h"
#include "portable/app/wait_window_win.h"
#include "shared/win/error_barrier_win.h"
#include "shared/win/keyboard_win.h"
#include "shared/win/window_win.h"

namespace {

constexpr UINT kLoopDone = WM_APP + 40;  // ends the modal loop of a case
constexpr UINT kThrowNow = WM_APP + 41;  // its handler throws
constexpr int kFirstButton = 11, kSecondButton = 12, kKeyLink = 13;

// A window of the shared window layer that records the commands and keys reaching its
// procedure, and throws for kThrowNow.
class LoopTestForm : public qb::win::Window {
 public:
  LoopTestForm() {
    CreateTopLevel(::GetModuleHandleA(nullptr),
                   {{"QbLoopTestForm", reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr},
                    "loop test",
                    WS_OVERLAPPEDWINDOW,
                    0,
                    nullptr,
                    {400, 300}});
    first = AddControl({"BUTTON", "first", WS_VISIBLE | WS_TABSTOP, 10, 10, 80, 24, kFirstButton});
    second =
        AddControl({"BUTTON", "second", WS_VISIBLE | WS_TABSTOP, 10, 50, 80, 24, kSecondButton});
    link = AddControl({"STATIC", "link", WS_VISIBLE | SS_NOTIFY, 10, 90, 80, 20, kKeyLink});
    qb::win::ActOnKeys(link);
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
  }

  HWND first = nullptr, second = nullptr, link = nullptr;
  std::vector<WORD> commands;  // the ids of WM_COMMAND
  int escape_keys = 0;         // WM_KEYDOWN of Esc dispatched to the window itself
  bool done = false;
  bool throw_on_click = false;  // the link's click handler throws

 protected:
  LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    switch (msg) {
      case WM_COMMAND:
        commands.push_back(LOWORD(wp));
        if (LOWORD(wp) == kKeyLink && throw_on_click) throw std::runtime_error("click failed");
        return 0;
      case WM_KEYDOWN:
        if (wp == VK_ESCAPE) ++escape_keys;
        return 0;
      case kThrowNow: throw std::runtime_error("handler failed");
      case kLoopDone: done = true; return 0;
    }
    return Default(msg, wp, lp);
  }
};

// The two ways messages are dispatched: the (modal) loop and the pump of a long step.
struct Dispatcher {
  const char* name;
  void (*run)(LoopTestForm& form);
};
const Dispatcher kDispatchers[] = {
    {"message loop",
     [](LoopTestForm& form) {
       ::PostMessageA(form.Handle(), kLoopDone, 0, 0);
       qb::win::RunModalLoop([&] { return form.done; });
     }},
    {"pump", [](LoopTestForm&) { qb::win::PumpPendingMessages(); }},
};

void PostKey(HWND target, WPARAM key) { ::PostMessageA(target, WM_KEYDOWN, key, 1); }

TEST(MessageLoop, TheLoopAndThePumpGiveTheDialogKeysToTheWindowOfTheMessage) {
  for (const Dispatcher& dispatcher : kDispatchers) {
    LoopTestForm form;
    ::SetFocus(form.first);
    PostKey(form.first, VK_TAB);
    dispatcher.run(form);
    EXPECT_EQ(::GetFocus(), form.second) << dispatcher.name << ": Tab moved no focus";

    form.done = false;
    PostKey(form.second, VK_ESCAPE);
    dispatcher.run(form);
    EXPECT_EQ(form.commands, std::vector<WORD>{IDCANCEL}) << dispatcher.name;
    EXPECT_EQ(form.escape_keys, 0) << dispatcher.name << ": Esc went past the dialog keys";
  }
}

TEST(MessageLoop, ThePumpRunsWhatIsWaitingAndKeepsAQuitRequestForTheLoop) {
  LoopTestForm form;
  ::PostMessageA(form.Handle(), WM_COMMAND, kFirstButton, 0);
  ::PostMessageA(form.Handle(), WM_COMMAND, kSecondButton, 0);
  ::PostQuitMessage(3);
  qb::win::PumpPendingMessages();
  EXPECT_EQ(form.commands, (std::vector<WORD>{kFirstButton, kSecondButton}));
  MSG msg{};
  ASSERT_TRUE(::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

// What the barrier handed to the installed report.
struct Reported {
  HWND owner;
  std::string what;
};
std::vector<Reported> g_loopTestReports;

void RecordLoopTestReport(HWND owner) {
  try {
    throw;
  } catch (const std::exception& error) {
    g_loopTestReports.push_back({owner, error.what()});
  }
}

TEST(ErrorBarrier, AHandlersErrorIsReportedOnceOverItsWindowAndTheProgramGoesOn) {
  const qb::test::InstalledErrorReport report(RecordLoopTestReport);
  for (const Dispatcher& dispatcher : kDispatchers) {
    g_loopTestReports.clear();
    LoopTestForm form;
    // A window's own handler, and a click that a control's subclass procedure reports to it.
    ::PostMessageA(form.Handle(), kThrowNow, 0, 0);
    form.throw_on_click = true;
    ::SetFocus(form.link);
    PostKey(form.link, VK_RETURN);
    ::PostMessageA(form.Handle(), WM_COMMAND, kFirstButton, 0);  // a later message
    dispatcher.run(form);
    ASSERT_EQ(g_loopTestReports.size(), 2u) << dispatcher.name;
    EXPECT_EQ(g_loopTestReports[0].owner, form.Handle()) << dispatcher.name;
    EXPECT_EQ(g_loopTestReports[0].what, "handler failed") << dispatcher.name;
    EXPECT_EQ(g_loopTestReports[1].owner, form.Handle()) << dispatcher.name;
    EXPECT_EQ(g_loopTestReports[1].what, "click failed") << dispatcher.name;
    EXPECT_EQ(form.commands, (std::vector<WORD>{kKeyLink, kFirstButton})) << dispatcher.name;
  }
}

TEST(ErrorBarrier, WorkOutsideAWindowProcedureIsReportedThroughTheSameReport) {
  const qb::test::InstalledErrorReport report(RecordLoopTestReport);
  g_loopTestReports.clear();
  bool after = false;
  qb::win::RunReportingErrors(nullptr, [] { throw std::runtime_error("start-up failed"); });
  qb::win::RunReportingErrors(nullptr, [&] { after = true; });
  ASSERT_EQ(g_loopTestReports.size(), 1u);
  EXPECT_EQ(g_loopTestReports[0].what, "start-up failed");
  EXPECT_TRUE(after);
}

// Counts, ahead of the wait window's own procedure, the Esc keys and cancel commands that
// reach it.
struct EscapeSeen {
  int keys = 0, cancels = 0;
};
LRESULT CALLBACK WatchWaitEscape(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                 DWORD_PTR data) {
  auto& seen = *reinterpret_cast<EscapeSeen*>(data);
  if (msg == WM_KEYDOWN && wp == VK_ESCAPE) ++seen.keys;
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) ++seen.cancels;
  if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(hwnd, WatchWaitEscape, 1);
  return ::DefSubclassProc(hwnd, msg, wp, lp);
}

// The portable scan lets its messages run through the pump, several times after the key: the
// wait window's Esc goes through the dialog keys once, stops the scan once and unloads it.
TEST(MessageLoop, EscDuringAPumpedScanIsHandledOnceThroughTheDialogKeys) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "QbLoopTestOwner";
  ::RegisterClassA(&wc);
  HWND owner = ::CreateWindowExA(0, wc.lpszClassName, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 300, 200, 500, 400, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(owner, nullptr);
  EscapeSeen seen;
  int stops = 0;
  bool loadedAfterPumps = true;
  qb::portable::frmWait* self = nullptr;
  qb::portable::frmWait wait(
      wc.hInstance, owner,
      [&](const std::wstring&) {
        HWND w = self->Handle();
        ::SetWindowSubclass(w, WatchWaitEscape, 1, reinterpret_cast<DWORD_PTR>(&seen));
        PostKey(w, VK_ESCAPE);
        for (int i = 0; i < 5; ++i) qb::win::PumpPendingMessages();
        loadedAfterPumps = self->Loaded();
      },
      [&] { ++stops; });
  self = &wait;
  wait.SetScanMode(L"online");
  wait.ShowModal();
  EXPECT_EQ(stops, 1);
  EXPECT_EQ(seen.cancels, 1);
  EXPECT_EQ(seen.keys, 0) << "Esc reached the window as a key besides its cancel";
  EXPECT_FALSE(loadedAfterPumps);
  EXPECT_TRUE(::IsWindowEnabled(owner));
  ::DestroyWindow(owner);
}

}  // namespace
