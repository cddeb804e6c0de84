#include "portable/app/trace_box_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// What a window of the test receives; the edit box is subclassed to count the changes made to
// its text.
struct Counts {
  int posted = 0;
  int set_text = 0;
  int replace_sel = 0;
};
Counts counts;
WNDPROC editProc = nullptr;
const UINT kPosted = WM_APP + 7;

LRESULT CALLBACK CountingEdit(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETTEXT) ++counts.set_text;
  if (msg == EM_REPLACESEL) ++counts.replace_sel;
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
    box_ = ::CreateWindowExA(
        0, "EDIT", "Text1\r\n",
        WS_POPUP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL, 0, 0,
        385, 153, nullptr, nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(box_, nullptr);
    editProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(box_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingEdit)));
    WNDCLASSA wc{};
    wc.lpfnWndProc = Receiver;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "QbpTraceBoxReceiver";
    ::RegisterClassA(&wc);
    receiver_ = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    ASSERT_NE(receiver_, nullptr);
  }
  void TearDown() override {
    if (box_) ::DestroyWindow(box_);
    if (receiver_) ::DestroyWindow(receiver_);
  }

  std::wstring Text() const {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(box_)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(box_, text.data(), static_cast<int>(text.size()))));
    return text;
  }

  HWND box_ = nullptr;
  HWND receiver_ = nullptr;
};

// The trace over the test's box.
class Trace : public TraceBox {
 protected:
  void SetUp() override {
    TraceBox::SetUp();
    trace_ = std::make_unique<qb::portable::TraceBox>(box_);
  }
  void TearDown() override {
    trace_.reset();
    TraceBox::TearDown();
  }
  void Append(const std::wstring& line) { trace_->AppendTrace(line); }

  std::unique_ptr<qb::portable::TraceBox> trace_;
};

TEST_F(Trace, EachLineIsAddedAtTheEndAfterALineBreak) {
  // Wherever the caret and the selection stand, the earlier text stays as it is.
  ::SendMessageA(box_, EM_SETSEL, 0, 3);
  Append(std::wstring(51, L'='));
  ::SendMessageA(box_, EM_SETSEL, 2, 2);
  Append(L"Ger\u00e4t");
  Append(L"");
  Append(L"ErrorCode:0");
  EXPECT_EQ(Text(),
            L"Text1\r\n\r\n" + std::wstring(51, L'=') + L"\r\nGer\u00e4t\r\n\r\nErrorCode:0");
  // Appended, never set whole again.
  EXPECT_EQ(counts.set_text, 0);
}

TEST_F(Trace, LinesAreReadWithoutTheBoxAndReachItWhenItIsUsedOtherwise) {
  // A line costs the box nothing while nobody looks at it, and reading the text lays out
  // nothing either...
  std::wstring expected = L"Text1\r\n";
  for (int i = 0; i < 50; ++i) {
    Append(L"sDriverVersion: 1.2.3." + std::to_wstring(i));
    expected += L"\r\nsDriverVersion: 1.2.3." + std::to_wstring(i);
  }
  EXPECT_EQ(Text(), expected);
  EXPECT_EQ(::GetWindowTextLengthA(box_), static_cast<int>(expected.size()));
  EXPECT_EQ(counts.replace_sel, 0);
  // ...while anything else that reaches it (here a line count) finds every line there.
  EXPECT_EQ(::SendMessageW(box_, EM_GETLINECOUNT, 0, 0), 52);
  EXPECT_EQ(counts.replace_sel, 1);
  EXPECT_EQ(Text(), expected);
  Append(L"ErrorCode:0");
  EXPECT_EQ(Text(), expected + L"\r\nErrorCode:0");
  EXPECT_EQ(counts.replace_sel, 1);
}

TEST_F(Trace, ShortBuffersGetTheFirstCharactersOfTheWholeText) {
  Append(L"abc");
  Append(L"def");
  const std::wstring whole = L"Text1\r\n\r\nabc\r\ndef";
  for (std::size_t capacity : {1u, 4u, 8u, 11u, 14u, 40u}) {
    std::wstring buffer(capacity, L'#');
    const int copied = ::GetWindowTextW(box_, buffer.data(), static_cast<int>(capacity));
    const std::size_t expected = std::min(whole.size(), capacity - 1);
    EXPECT_EQ(copied, static_cast<int>(expected)) << capacity;
    EXPECT_EQ(buffer.substr(0, expected), whole.substr(0, expected)) << capacity;
    EXPECT_EQ(buffer[expected], L'\0') << capacity;
  }
  char ansi[8] = {};
  EXPECT_EQ(::GetWindowTextA(box_, ansi, sizeof ansi), 7);
  EXPECT_STREQ(ansi, "Text1\r\n");
}

TEST_F(Trace, AVeryLongNumberLineIsReadBackWithoutLayingItOut) {
  std::wstring value;
  for (int i = 0; value.size() < 70000; ++i) value += {static_cast<wchar_t>(L'0' + i % 10), L'.'};
  Append(L"sDriverVersion: " + value);
  Append(L"sDriverDate: 6-21-2006");
  EXPECT_EQ(Text(), L"Text1\r\n\r\nsDriverVersion: " + value + L"\r\nsDriverDate: 6-21-2006");
  EXPECT_EQ(counts.replace_sel, 0);
}

TEST_F(Trace, NewTextReplacesTheWaitingLinesToo) {
  Append(L"old");
  ::SetWindowTextW(box_, L"new");
  Append(L"line");
  EXPECT_EQ(Text(), L"new\r\nline");
}

TEST_F(Trace, LinesAfterTheBoxIsGoneAreDroppedSafely) {
  Append(L"before");
  ::DestroyWindow(box_);
  box_ = nullptr;
  Append(L"after");  // nothing to write to, nothing to fail
  EXPECT_EQ(trace_->Handle(), nullptr);
}

TEST_F(Trace, TheBoxOutlivingItsTraceKeepsEveryLine) {
  Append(L"one");
  Append(L"two");
  trace_.reset();
  EXPECT_EQ(Text(), L"Text1\r\n\r\none\r\ntwo");
  ::SetWindowTextW(box_, L"plain box again");
  EXPECT_EQ(Text(), L"plain box again");
}

TEST_F(Trace, KeepsEveryLineBeyondTheBoxsDefaultLimit) {
  // The default limit of a box is 30000 characters; a scan of many devices writes more.
  const std::wstring line(99, L'x');
  std::wstring expected = L"Text1\r\n";
  for (int i = 0; i < 700; ++i) {
    Append(line + std::to_wstring(i % 10));
    expected += L"\r\n" + line + std::to_wstring(i % 10);
  }
  ASSERT_GT(expected.size(), 70000u);
  EXPECT_EQ(Text(), expected);
}

TEST_F(Trace, KeepsLongNumberLinesWhole) {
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
    Append(c.label + value);
    expected += L"\r\n" + (c.label + value);
  }
  Append(L"ErrorCode:0");
  expected += L"\r\nErrorCode:0";
  EXPECT_EQ(Text(), expected);
  // "Text1", the empty line after its CR LF, the two long lines and the last: no line broken.
  EXPECT_EQ(::SendMessageW(box_, EM_GETLINECOUNT, 0, 0), 5);
}

// Only the scan's progress lets messages run, after each line: the trace box itself runs none.
TEST_F(Trace, AddingALineRunsNoWaitingMessage) {
  ::PostMessageA(receiver_, kPosted, 0, 0);
  Append(L"one");
  Append(L"two");
  EXPECT_EQ(counts.posted, 0);
  MSG message{};
  ASSERT_TRUE(::PeekMessageA(&message, receiver_, kPosted, kPosted, PM_REMOVE));
}

}  // namespace
