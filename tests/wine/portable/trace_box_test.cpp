#include "portable/devices/trace_box_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// What a window of the test receives; the edit box is subclassed to count whole-text sets.
struct Counts {
  int posted = 0;
  int setText = 0;
  int replaceSel = 0;
};
Counts counts;
WNDPROC editProc = nullptr;
const UINT kPosted = WM_APP + 7;

LRESULT CALLBACK CountingEdit(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETTEXT) ++counts.setText;
  if (msg == EM_REPLACESEL) ++counts.replaceSel;
  return ::CallWindowProcA(editProc, hwnd, msg, wp, lp);
}

LRESULT CALLBACK Receiver(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kPosted) ++counts.posted;
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

// A hidden multi-line box with both scroll bars and the text "Text1" CR LF, like the main
// form's trace box, and a hidden window that receives posted messages.
class TraceBox : public ::testing::Test {
 protected:
  void SetUp() override {
    counts = Counts{};
    box = ::CreateWindowExA(0, "EDIT", "Text1\r\n",
                            WS_POPUP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                ES_AUTOHSCROLL,
                            0, 0, 385, 153, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(box, nullptr);
    editProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingEdit)));
    WNDCLASSA wc{};
    wc.lpfnWndProc = Receiver;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QbpTraceBoxReceiver";
    ::RegisterClassA(&wc);
    receiver = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    ASSERT_NE(receiver, nullptr);
  }
  void TearDown() override {
    if (box) ::DestroyWindow(box);
    if (receiver) ::DestroyWindow(receiver);
  }

  std::wstring Text() const {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  HWND box = nullptr;
  HWND receiver = nullptr;
};

TEST_F(TraceBox, EachLineIsAddedAtTheEndAfterALineBreak) {
  // Wherever the caret and the selection stand, the earlier text stays as it is.
  ::SendMessageA(box, EM_SETSEL, 0, 3);
  qbp::AppendTrace(box, std::wstring(51, L'='));
  ::SendMessageA(box, EM_SETSEL, 2, 2);
  qbp::AppendTrace(box, L"Ger\u00e4t");
  qbp::AppendTrace(box, L"");
  qbp::AppendTrace(box, L"ErrorCode:0");
  EXPECT_EQ(Text(), L"Text1\r\n\r\n" + std::wstring(51, L'=') + L"\r\nGer\u00e4t\r\n\r\nErrorCode:0");
  // Appended, never set whole again.
  EXPECT_EQ(counts.setText, 0);
  EXPECT_EQ(counts.replaceSel, 4);
}

TEST_F(TraceBox, KeepsEveryLineBeyondTheBoxsDefaultLimit) {
  // The default limit of a box is 30000 characters; a scan of many devices writes more.
  const std::wstring line(99, L'x');
  std::wstring expected = L"Text1\r\n";
  for (int i = 0; i < 700; ++i) {
    qbp::AppendTrace(box, line + std::to_wstring(i % 10));
    expected += L"\r\n" + line + std::to_wstring(i % 10);
  }
  ASSERT_GT(expected.size(), 70000u);
  EXPECT_EQ(Text(), expected);
}

TEST_F(TraceBox, KeepsLongNumberLinesWhole) {
  // A driver value of thousands of digits and dots or dashes is more script items than the box's
  // line layout takes; the layout then gives up on the line, and each character must still be
  // in the text, in order, and the lines after it too.
  struct Case {
    const wchar_t* label;
    wchar_t separator;
  };
  const Case cases[] = {{L"sDriverVersion: ", L'.'}, {L"sDriverDate: ", L'-'}};
  std::wstring expected = L"Text1\r\n";
  for (const Case& c : cases) {
    std::wstring value;
    for (int i = 0; value.size() < 6001; ++i)
      value += {static_cast<wchar_t>(L'0' + i % 10), c.separator};
    value.resize(6001);
    qbp::AppendTrace(box, c.label + value);
    expected += L"\r\n" + (c.label + value);
  }
  qbp::AppendTrace(box, L"ErrorCode:0");
  expected += L"\r\nErrorCode:0";
  EXPECT_EQ(Text(), expected);
  // "Text1", the empty line after its CR LF, the two long lines and the last: no line broken.
  EXPECT_EQ(::SendMessageW(box, EM_GETLINECOUNT, 0, 0), 5);
}

TEST_F(TraceBox, PendingMessagesRunAfterEachLine) {
  ::PostMessageA(receiver, kPosted, 0, 0);
  ::PostMessageA(receiver, kPosted, 0, 0);
  qbp::AppendTrace(box, L"one");
  EXPECT_EQ(counts.posted, 2);
  ::PostMessageA(receiver, kPosted, 0, 0);
  qbp::AppendTrace(box, L"two");
  EXPECT_EQ(counts.posted, 3);
}

TEST_F(TraceBox, QuitRequestIsKeptForTheMessageLoop) {
  ::PostQuitMessage(3);
  qbp::AppendTrace(box, L"line");
  MSG message{};
  ASSERT_TRUE(::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
