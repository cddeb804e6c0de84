// Where both editions put a window they centre, and how they read and write window texts.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "portable/app/form_base_win.h"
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
  bool onReference;    // false: on the screen
  RECT reference;      // relative to the screen's right and bottom edges where `fromEdge`
  bool fromEdge;
  SIZE window;
  POINT expected;      // likewise
  bool expectedFromEdge;
};

// W and H are the screen's width and height; `fromEdge` coordinates are added to them.
const Centring kCentrings[] = {
    {"centred on the reference", true, {300, 200, 800, 600}, false, {200, 100}, {450, 350}, false},
    {"odd differences round toward zero", true, {400, 300, 500, 400}, false, {201, 101},
     {350, 300}, false},
    {"kept on the screen at the left and top", true, {-300, -200, 100, 100}, false, {200, 100},
     {0, 0}, false},
    {"kept on the screen at the right and bottom", true, {-100, -50, 300, 250}, true, {200, 100},
     {-200, -100}, true},
};

// The editions' centring: the main edition's and the portable one's.
const std::pair<const char*, std::function<void(HWND, HWND)>> kCentres[] = {
    {"main", [](HWND w, HWND r) { qb::win::CentreOn(w, r); }},
    {"portable", [](HWND w, HWND r) { qbp::CentreOn(w, r); }},
};

RECT WindowRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

TEST(CentreOn, PutsTheWindowsCentreOnTheReferenceKeptOnTheScreen) {
  const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
  for (const auto& [edition, centre] : kCentres) {
    for (const Centring& c : kCentrings) {
      const std::string where = std::string(edition) + ": " + c.what;
      RECT ref = c.reference;
      if (c.fromEdge) ::OffsetRect(&ref, W, H);
      HWND reference = PlainWindow(WS_POPUP, ref.left, ref.top, ref.right - ref.left,
                                   ref.bottom - ref.top);
      ASSERT_EQ(WindowRect(reference).left, ref.left) << where << ": the reference was moved";
      HWND window = PlainWindow(WS_POPUP, 5, 5, c.window.cx, c.window.cy);
      centre(window, reference);
      const RECT r = WindowRect(window);
      const POINT want{c.expected.x + (c.expectedFromEdge ? W : 0),
                       c.expected.y + (c.expectedFromEdge ? H : 0)};
      EXPECT_EQ(r.left, want.x) << where;
      EXPECT_EQ(r.top, want.y) << where;
      EXPECT_EQ(r.right - r.left, c.window.cx) << where << ": the size changed";
      EXPECT_EQ(r.bottom - r.top, c.window.cy) << where << ": the size changed";
      ::DestroyWindow(window);
      ::DestroyWindow(reference);
    }
  }
}

TEST(CentreOn, WithoutAReferenceCentresOnTheScreenAndKeepsALargerWindowAtItsCorner) {
  const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
  for (const auto& [edition, centre] : kCentres) {
    HWND window = PlainWindow(WS_POPUP, 5, 5, 201, 101);
    centre(window, nullptr);
    EXPECT_EQ(WindowRect(window).left, (W - 201) / 2) << edition;
    EXPECT_EQ(WindowRect(window).top, (H - 101) / 2) << edition;
    ::SetWindowPos(window, nullptr, 0, 0, W + 100, H + 60, SWP_NOMOVE | SWP_NOZORDER);
    centre(window, nullptr);
    EXPECT_EQ(WindowRect(window).left, 0) << edition;
    EXPECT_EQ(WindowRect(window).top, 0) << edition;
    ::DestroyWindow(window);
  }
}

// Window texts: the main edition reads the ANSI text as it is; the portable one writes and reads
// wide text through the ANSI window text, so a character outside the code page does not survive.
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
    std::string ansi;     // what the window holds
    std::wstring readBack;
  } cases[] = {
      {"empty", window, L"", "", L""},
      {"a caption", window, L"Quillborne 4.2.5 - Find Drivers Instantly",
       "Quillborne 4.2.5 - Find Drivers Instantly", L"Quillborne 4.2.5 - Find Drivers Instantly"},
      {"line breaks", box, L"Text1\r\n\r\nline\r\n", "Text1\r\n\r\nline\r\n", L"Text1\r\n\r\nline\r\n"},
      {"in the code page", window, L"Caf\u00e9 \u00a3", "Caf\xe9 \xa3", L"Caf\u00e9 \u00a3"},
      // The system's best fit: Omega becomes O.
      {"outside the code page", window, L"\u03a9mega", "Omega", L"Omega"},
      {"longer than any buffer", window, longText, std::string(70000, '7'), longText},
  };
  for (const auto& c : cases) {
    qbp::SetWindowTextOf(c.target, c.written);
    EXPECT_EQ(qb::win::WindowText(c.target), c.ansi) << c.what;
    EXPECT_EQ(qbp::WindowTextOf(c.target), c.readBack) << c.what;
  }
  ::DestroyWindow(window);
}

}  // namespace
