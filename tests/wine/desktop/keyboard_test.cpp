// Keys in windows that are not dialogs: pictures and links that act on Enter and Space, Tab
// and Shift+Tab in reading order through the window's own focus order, and accessible names.
#include <windows.h>

#include <gtest/gtest.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "shared/win/accessible_name_win.h"
#include "shared/win/com_win.h"
#include "shared/win/keyboard_win.h"
#include "shared/win/message_loop_win.h"

namespace {

std::vector<int> g_clicked;  // ids of STN_CLICKED reports to the parent

LRESULT CALLBACK RecordClicks(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND && HIWORD(wp) == STN_CLICKED) {
    g_clicked.push_back(LOWORD(wp));
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

// A shown window with controls created out of reading order: a link at the bottom (1), a
// picture at the top (2), a check box in between (3) and a hidden picture beside it (4).
class KeysWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    g_clicked.clear();
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordClicks;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QbKeysWindow";
    ::RegisterClassA(&wc);
    window_ = ::CreateWindowExA(0, wc.lpszClassName, "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200,
                                200, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
    link_ = Add("STATIC", "link", SS_NOTIFY, 200, 200, 1);
    picture_ = Add("STATIC", "", SS_NOTIFY, 100, 10, 2);
    box_ = Add("BUTTON", "box", BS_AUTOCHECKBOX, 100, 100, 3);
    hidden_ = Add("STATIC", "", SS_NOTIFY, 250, 100, 4);
    ::ShowWindow(hidden_, SW_HIDE);
    ::SetForegroundWindow(window_);
  }
  void TearDown() override { ::DestroyWindow(window_); }

  HWND Add(const char* cls, const char* text, DWORD style, int x, int y, int id) {
    return ::CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, 80, 20, window_,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleA(nullptr), nullptr);
  }

  // The key goes through the programs' own dispatch step, with the dialog keys.
  void Press(WPARAM key, LPARAM flags = 1) {
    MSG msg{::GetFocus(), WM_KEYDOWN, key, flags, 0, {}};
    qb::win::DispatchWithDialogKeys(msg);
  }

  HWND window_ = nullptr, link_ = nullptr, picture_ = nullptr, box_ = nullptr, hidden_ = nullptr;
};

TEST_F(KeysWindow, EnterAndSpaceOnAPictureOrLinkReportItsClick) {
  qb::win::ActOnKeys(picture_);
  qb::win::ActOnKeys(link_);
  ::SetFocus(picture_);
  Press(VK_RETURN);
  Press(VK_RETURN, 1 | (1 << 30));  // held down: the repeat starts nothing more
  Press('A');
  ::SetFocus(link_);
  Press(VK_SPACE);
  EXPECT_EQ(g_clicked, (std::vector<int>{2, 1}));
}

TEST_F(KeysWindow, TabGoesRoundInReadingOrderSkippingHiddenControls) {
  qb::win::FocusOrder order(window_, {link_, picture_, box_, hidden_});
  order.Restore();  // the window got the focus: its first control takes it
  std::vector<HWND> seen{::GetFocus()};
  for (int i = 0; i < 3; ++i) {
    Press(VK_TAB);
    seen.push_back(::GetFocus());
  }
  EXPECT_EQ(seen, (std::vector<HWND>{picture_, box_, link_, picture_}));

  ::ShowWindow(hidden_, SW_SHOW);  // now beside the check box: read after it
  Press(VK_TAB);
  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), hidden_);
}

TEST_F(KeysWindow, ShiftTabGoesBackAndTheWindowGivesTheFocusBackToTheLastControl) {
  qb::win::FocusOrder order(window_, {link_, picture_, box_, hidden_});
  order.Restore();
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  Press(VK_TAB);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(::GetFocus(), link_) << "Shift+Tab from the first control wraps to the last";

  ::SetFocus(window_);  // as on activation
  order.Restore();
  EXPECT_EQ(::GetFocus(), link_);
  ::ShowWindow(link_, SW_HIDE);
  ::SetFocus(window_);
  order.Restore();
  EXPECT_EQ(::GetFocus(), picture_) << "a hidden last control: the first takes the focus";
}

TEST_F(KeysWindow, APictureGetsTheAccessibleNameOfItsAction) {
  qb::win::ComApartment com;
  if (!qb::win::SetAccessibleName(picture_, L"Scan now"))
    GTEST_SKIP() << "this system offers no accessible-name annotations";
  HMODULE oleacc = ::LoadLibraryA("oleacc.dll");
  ASSERT_NE(oleacc, nullptr);
  using FromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);
  auto fromWindow = reinterpret_cast<FromWindow>(
      reinterpret_cast<void*>(::GetProcAddress(oleacc, "AccessibleObjectFromWindow")));
  ASSERT_NE(fromWindow, nullptr);
  qb::win::ComPtr<IAccessible> object;
  ASSERT_HRESULT_SUCCEEDED(
      fromWindow(picture_, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible, object.put_void()));
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  ASSERT_HRESULT_SUCCEEDED(object->get_accName(self, &name));
  EXPECT_EQ(std::wstring(name ? name : L""), L"Scan now");
  ::SysFreeString(name);
}

}  // namespace
