// Clicks on pictures and labels: a press over a control and a release over the same control
// report STN_CLICKED to the parent; a release anywhere else reports nothing, except over the
// control's drop target, which then reports a click of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shared/win/click_on_release_win.h"

namespace {

// What the parent was told.
struct Command {
  int id;
  int code;
  HWND from;
};
std::vector<Command> g_commands;

LRESULT CALLBACK RecordCommands(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    g_commands.push_back({LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp)});
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

// A shown parent with four notifying statics in a row (client pixels):
// the drop target (10..60), the pressed control (80..130), another control (160..210), and a
// fourth one, hidden, over the far right (230..280).
enum Id { kTarget = 11, kPressed = 12, kOther = 13, kHiddenTarget = 14 };

class Surface {
 public:
  Surface() {
    HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordCommands;
    wc.hInstance = instance;
    wc.lpszClassName = "QbClickSurface";
    ::RegisterClassA(&wc);
    parent_ = ::CreateWindowExA(0, wc.lpszClassName, "surface", WS_POPUP, 200, 200, 300, 100,
                                nullptr, nullptr, instance, nullptr);
    ::ShowWindow(parent_, SW_SHOWNOACTIVATE);
    target = Add(kTarget, 10, true);
    pressed = Add(kPressed, 80, true);
    other = Add(kOther, 160, true);
    hidden_target = Add(kHiddenTarget, 230, false);
  }
  ~Surface() { ::DestroyWindow(parent_); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  HWND target, pressed, other, hidden_target;

 private:
  HWND Add(int id, int left, bool visible) {
    return ::CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_NOTIFY | (visible ? WS_VISIBLE : 0),
                             left, 10, 50, 30, parent_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleA(nullptr), nullptr);
  }
  HWND parent_ = nullptr;
};

LPARAM At(int x, int y) {  // client coordinates of the pressed control, as the mouse gives them
  return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                    static_cast<WORD>(static_cast<short>(y)));
}

enum class Drop { kNone, kTarget, kHiddenTarget };

struct Case {
  const char* what;
  UINT press;  // 0: no press before the release
  int x, y;    // the release, in the pressed control's client coordinates (it lies at 80, 10)
  Drop drop;
  int clicked;  // the id reported, 0 for none
};

const Case kCases[] = {
    {"pressed and released inside", WM_LBUTTONDOWN, 10, 10, Drop::kNone, kPressed},
    {"a double click's press", WM_LBUTTONDBLCLK, 10, 10, Drop::kNone, kPressed},
    {"released on the last pixel inside", WM_LBUTTONDOWN, 49, 29, Drop::kNone, kPressed},
    {"released just right of it", WM_LBUTTONDOWN, 50, 10, Drop::kNone, 0},
    {"released just below it", WM_LBUTTONDOWN, 10, 30, Drop::kNone, 0},
    {"released outside every control", WM_LBUTTONDOWN, 10, 60, Drop::kNone, 0},
    {"released over another control", WM_LBUTTONDOWN, 90, 10, Drop::kNone, 0},
    {"released over a control to the left", WM_LBUTTONDOWN, -60, 10, Drop::kNone, 0},
    {"a release without a press", 0, 10, 10, Drop::kNone, 0},
    {"inside, with a drop target", WM_LBUTTONDOWN, 10, 10, Drop::kTarget, kPressed},
    {"dropped on the target (to the left)", WM_LBUTTONDOWN, -60, 10, Drop::kTarget, kTarget},
    {"dropped on the target's last pixel", WM_LBUTTONDOWN, -21, 29, Drop::kTarget, kTarget},
    {"released just right of the target", WM_LBUTTONDOWN, -20, 10, Drop::kTarget, 0},
    {"released over another control", WM_LBUTTONDOWN, 90, 10, Drop::kTarget, 0},
    {"released outside, with a drop target", WM_LBUTTONDOWN, 10, 60, Drop::kTarget, 0},
    {"dropped on a hidden target", WM_LBUTTONDOWN, 160, 10, Drop::kHiddenTarget, 0},
    {"a release over the target without a press", 0, -60, 10, Drop::kTarget, 0},
};

TEST(ClickOnRelease, APressReportsAClickOnlyWhenReleasedOverTheControlOrItsDropTarget) {
  for (const Case& c : kCases) {
    Surface surface;
    HWND dropTarget = c.drop == Drop::kTarget         ? surface.target
                      : c.drop == Drop::kHiddenTarget ? surface.hidden_target
                                                      : nullptr;
    qb::win::ReportClickOnRelease(surface.pressed, dropTarget);
    g_commands.clear();
    if (c.press) {
      ::SendMessageA(surface.pressed, c.press, MK_LBUTTON, At(10, 10));
      EXPECT_EQ(::GetCapture(), surface.pressed) << c.what << ": the press does not hold the mouse";
      EXPECT_TRUE(g_commands.empty()) << c.what << ": a click was reported on the press";
    }
    ::SendMessageA(surface.pressed, WM_LBUTTONUP, 0, At(c.x, c.y));
    EXPECT_NE(::GetCapture(), surface.pressed) << c.what << ": the mouse is still held";
    if (c.clicked == 0) {
      EXPECT_TRUE(g_commands.empty()) << c.what << ": a click on " << g_commands.front().id;
      continue;
    }
    ASSERT_EQ(g_commands.size(), 1u) << c.what;
    EXPECT_EQ(g_commands[0].id, c.clicked) << c.what;
    EXPECT_EQ(g_commands[0].code, STN_CLICKED) << c.what;
    EXPECT_EQ(g_commands[0].from, ::GetDlgItem(::GetParent(surface.pressed), c.clicked)) << c.what;
  }
}

}  // namespace
