// The secondary forms of both editions as they are created (hidden): their window class,
// caption, frame, size and every control in creation order (the tab order) with its place,
// styles and text. The main windows are checked the same way by the GUI start-up tests.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "main/app/account_window_win.h"
#include "main/app/wait_window_win.h"
#include "portable/app/account_window_win.h"

namespace {

std::string ClassOf(HWND window) {
  char name[64] = {};
  ::GetClassNameA(window, name, sizeof name);
  return name;
}

std::string TextOf(HWND window) {
  char text[256] = {};
  ::GetWindowTextA(window, text, sizeof text);
  return text;
}

std::string Hex(LONG_PTR value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(value));
  return text;
}

// One line for the window: class, caption, style, extended style, outer and client size,
// background brush, and whether its cursor is the arrow. (The icons are the programs'
// resources, which a test program does not have.)
std::string DescribeWindow(HWND window) {
  RECT outer{}, client{};
  ::GetWindowRect(window, &outer);
  ::GetClientRect(window, &client);
  const auto background = ::GetClassLongPtrA(window, GCLP_HBRBACKGROUND);
  const bool arrow = reinterpret_cast<HCURSOR>(::GetClassLongPtrA(window, GCLP_HCURSOR)) ==
                     ::LoadCursorA(nullptr, IDC_ARROW);
  return ClassOf(window) + "\t" + TextOf(window) + "\t" +
         Hex(::GetWindowLongPtrA(window, GWL_STYLE)) + "\t" +
         Hex(::GetWindowLongPtrA(window, GWL_EXSTYLE)) + "\t" +
         std::to_string(outer.right - outer.left) + "x" + std::to_string(outer.bottom - outer.top) +
         "\t" + std::to_string(client.right) + "x" + std::to_string(client.bottom) + "\tbrush " +
         std::to_string(background) + (arrow ? "\tarrow" : "\tother cursor");
}

struct ChildList {
  HWND parent;
  std::vector<int> fitted;  // the auto-sized labels
  std::string lines;
};

// id, class, x,y,w,h in the parent's client area, style, extended style, text. A fitted
// label's size is its text's in the font: written "fitted" once it is seen to be positive.
BOOL CALLBACK DescribeChild(HWND child, LPARAM param) {
  auto* list = reinterpret_cast<ChildList*>(param);
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(HWND_DESKTOP, list->parent, reinterpret_cast<POINT*>(&r), 2);
  const LONG_PTR style = ::GetWindowLongPtrA(child, GWL_STYLE);
  std::string size = std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top);
  const int id = ::GetDlgCtrlID(child);
  if (std::find(list->fitted.begin(), list->fitted.end(), id) != list->fitted.end())
    size = r.right > r.left && r.bottom - r.top >= 10 ? "fitted" : "not fitted: " + size;
  list->lines += std::to_string(id) + "\t" + ClassOf(child) + "\t" + std::to_string(r.left) + "," +
                 std::to_string(r.top) + "," + size + "\t" + Hex(style) + "\t" +
                 Hex(::GetWindowLongPtrA(child, GWL_EXSTYLE)) + "\t" + TextOf(child) + "\n";
  return TRUE;
}

std::string DescribeChildren(HWND window, std::vector<int> fitted = {}) {
  ChildList list{window, std::move(fitted), ""};
  ::EnumChildWindows(window, DescribeChild, reinterpret_cast<LPARAM>(&list));
  return list.lines;
}

// The owner the forms are created for, as the main windows are.
class FormLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QbFormLayoutOwner";
    ::RegisterClassA(&wc);
    owner_ = ::CreateWindowExA(0, wc.lpszClassName, "owner", WS_OVERLAPPEDWINDOW, 300, 200, 500,
                               400, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override { ::DestroyWindow(owner_); }

  HWND owner_ = nullptr;
};

// Styles: 06cf0000 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS; 06c80000 the same
// without the sizing border and the minimise and maximise boxes; 84c00000 WS_POPUP |
// WS_CAPTION | WS_CLIPSIBLINGS; 00000109 WS_EX_DLGMODALFRAME | WS_EX_TOPMOST |
// WS_EX_WINDOWEDGE. Controls: 50000000 WS_CHILD | WS_VISIBLE, 50000080 with SS_NOPREFIX;
// 50010080 with WS_TABSTOP | ES_AUTOHSCROLL, 500100a0 with ES_PASSWORD too; 50010000 a
// WS_TABSTOP push button; 00000200 WS_EX_CLIENTEDGE.
TEST_F(FormLayout, MainAccountDialog) {
  qb::main::TfrmAccount form(::GetModuleHandleA(nullptr), owner_);
  EXPECT_EQ(::GetWindow(form.Handle(), GW_OWNER), owner_);
  EXPECT_FALSE(::IsWindowVisible(form.Handle()));
  EXPECT_EQ(
      DescribeWindow(form.Handle()),
      "TfrmAccount\tAccount Information\t06cf0000\t00000100\t414x190\t406x163\tbrush 16\tarrow");
  EXPECT_EQ(DescribeChildren(form.Handle(), {1, 2}),
            "1\tStatic\t16,40,fitted\t50000000\t00000000\tEmail\n"
            "2\tStatic\t16,72,fitted\t50000000\t00000000\tPassword\n"
            "101\tEdit\t64,40,305,21\t50010080\t00000200\t\n"
            "102\tEdit\t64,72,305,21\t500100a0\t00000200\t\n"
            "103\tButton\t88,112,75,25\t50010000\t00000000\tSave\n"
            "104\tButton\t216,112,75,25\t50010000\t00000000\tCancel\n");
}

TEST_F(FormLayout, MainWaitWindow) {
  qb::main::TfrmWaiting form(::GetModuleHandleA(nullptr), owner_);
  EXPECT_EQ(::GetWindow(form.Handle(), GW_OWNER), owner_);
  EXPECT_EQ(DescribeWindow(form.Handle()),
            "TfrmWaiting\tPlease wait\t84c00000\t00000109\t412x99\t406x74\tbrush 16\tarrow");
  EXPECT_EQ(DescribeChildren(form.Handle()),
            "1\tStatic\t48,24,282,25\t50000000\t00000000\tPlease wait.......................\n");
}

TEST_F(FormLayout, PortableAccountWindow) {
  qb::portable::frmAccount form(
      ::GetModuleHandleA(nullptr), owner_, [] {}, [] {});
  EXPECT_EQ(::GetWindow(form.Handle(), GW_OWNER), owner_);
  EXPECT_EQ(
      DescribeWindow(form.Handle()),
      "frmAccount\tAccount Information\t06c80000\t00000100\t288x152\t282x127\tbrush 16\tarrow");
  // 4230 x 1905 twips at 96 dpi; the controls likewise from their twips.
  EXPECT_EQ(DescribeChildren(form.Handle()),
            "501\tStatic\t24,0,297,25\t50000080\t00000000\tIf you already have an account, please "
            "save it here\n"
            "502\tStatic\t8,32,73,17\t50000080\t00000000\tEmail\n"
            "504\tStatic\t8,64,73,17\t50000080\t00000000\tPassword\n"
            "503\tEdit\t72,24,201,25\t50010080\t00000200\t\n"
            "505\tEdit\t72,56,201,27\t500100a0\t00000200\t\n"
            "506\tButton\t24,96,105,25\t50010000\t00000000\tSave\n"
            "507\tButton\t144,96,105,25\t50010000\t00000000\tCancel\n");
}

}  // namespace
