// Where a centred window goes, and how window texts are read and written.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "shared/win/window_place_win.h"
#include "shared/win/window_text_win.h"

namespace {

HWND PlainWindow(DWORD style, int left, int top, int width, int height) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = instance;
  wc.lpszClassName = "QbPlacementWindow";
  ::RegisterClassA(&wc);
  return ::CreateWindowExA(0, wc.lpszClassName, "", style, left, top, width, height, nullptr,
                           nullptr, instance, nullptr);
}

struct Centring {
  const char* what;
  RECT reference;  // from the screen's right and bottom edges where `from_edge`
  bool from_edge;
  SIZE window;
  POINT expected;  // likewise
  bool expected_from_edge;
};

const Centring kCentrings[] = {
    {"centred on the reference", {300, 200, 800, 600}, false, {200, 100}, {450, 350}, false},
    {"odd differences round toward zero",
     {400, 300, 500, 400},
     false,
     {201, 101},
     {350, 300},
     false},
    {"kept on the screen at the left and top",
     {-300, -200, 100, 100},
     false,
     {200, 100},
     {0, 0},
     false},
    {"kept on the screen at the right and bottom",
     {-100, -50, 300, 250},
     true,
     {200, 100},
     {-200, -100},
     true},
};

RECT WindowRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

TEST(CentreOn, PutsTheWindowsCentreOnTheReferenceKeptOnTheScreen) {
  const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
  for (const Centring& c : kCentrings) {
    RECT ref = c.reference;
    if (c.from_edge) ::OffsetRect(&ref, W, H);
    HWND reference =
        PlainWindow(WS_POPUP, ref.left, ref.top, ref.right - ref.left, ref.bottom - ref.top);
    ASSERT_EQ(WindowRect(reference).left, ref.left) << c.what << ": the reference was moved";
    HWND window = PlainWindow(WS_POPUP, 5, 5, c.window.cx, c.window.cy);
    qb::win::CentreOn(window, reference);
    const RECT r = WindowRect(window);
    EXPECT_EQ(r.left, c.expected.x + (c.expected_from_edge ? W : 0)) << c.what;
    EXPECT_EQ(r.top, c.expected.y + (c.expected_from_edge ? H : 0)) << c.what;
    EXPECT_EQ(r.right - r.left, c.window.cx) << c.what << ": the size changed";
    EXPECT_EQ(r.bottom - r.top, c.window.cy) << c.what << ": the size changed";
    ::DestroyWindow(window);
    ::DestroyWindow(reference);
  }
}

TEST(CentreOn, WithoutAReferenceCentresOnTheScreenAndKeepsALargerWindowAtItsCorner) {
  const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
  HWND window = PlainWindow(WS_POPUP, 5, 5, 201, 101);
  qb::win::CentreOn(window, nullptr);
  EXPECT_EQ(WindowRect(window).left, (W - 201) / 2);
  EXPECT_EQ(WindowRect(window).top, (H - 101) / 2);
  ::SetWindowPos(window, nullptr, 0, 0, W + 100, H + 60, SWP_NOMOVE | SWP_NOZORDER);
  qb::win::CentreOn(window, nullptr);
  EXPECT_EQ(WindowRect(window).left, 0);
  EXPECT_EQ(WindowRect(window).top, 0);
  ::DestroyWindow(window);
}

// Window texts: the ANSI text is read as it is; wide text is written and read through the ANSI
// window text, so a character outside the code page does not survive.
TEST(WindowText, TheAnsiTextIsReadAsItIsAndWideTextGoesThroughIt) {
  ASSERT_EQ(::GetACP(), 1252u) << "the cases are written for the Western code page";
  HWND window = PlainWindow(WS_POPUP, 0, 0, 100, 100);
  HWND box = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_MULTILINE, 0, 0, 50, 50, window,
                               nullptr, ::GetModuleHandleA(nullptr), nullptr);
  const std::wstring longText(70000, L'7');
  const struct {
    const char* what;
    HWND target;
    std::wstring written;
    std::string ansi;  // what the window holds
    std::wstring read_back;
  } cases[] = {
      {"empty", window, L"", "", L""},
      {"a caption", window, L"Quillborne 4.2.5 - Find Drivers Instantly",
       "Quillborne 4.2.5 - Find Drivers Instantly", L"Quillborne 4.2.5 - Find Drivers Instantly"},
      {"line breaks", box, L"Text1\r\n\r\nline\r\n", "Text1\r\n\r\nline\r\n",
       L"Text1\r\n\r\nline\r\n"},
      {"in the code page", window, L"Caf\u00e9 \u00a3", "Caf\xe9 \xa3", L"Caf\u00e9 \u00a3"},
      // The system's best fit: Omega becomes O.
      {"outside the code page", window, L"\u03a9mega", "Omega", L"Omega"},
      {"longer than any buffer", window, longText, std::string(70000, '7'), longText},
  };
  for (const auto& c : cases) {
    qb::win::SetWideWindowText(c.target, c.written);
    EXPECT_EQ(qb::win::WindowText(c.target), c.ansi) << c.what;
    EXPECT_EQ(qb::win::WideWindowText(c.target), c.read_back) << c.what;
  }
  ::DestroyWindow(window);
}

}  // namespace
