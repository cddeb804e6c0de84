#include "portable/app/form_base_win.h"

#include <algorithm>
#include <exception>

#include "portable/support/vb_error.h"
#include "shared/win/ansi_win.h"
#include "shared/win/message_box_win.h"
#include "shared/win/system_error_win.h"

namespace qbp {

int SystemDpi() {
  qb::win::WindowDc screen(nullptr);
  const int dpi = screen.get() ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
  return dpi > 0 ? dpi : 96;
}

qb::win::GdiObject MakeFormFont(const char* face, double points, bool underline) {
  qb::win::GdiObject font(::CreateFontA(-PointsToPixels(points, SystemDpi()), 0, 0, 0, FW_NORMAL,
                                        FALSE, underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET,
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                        DEFAULT_PITCH | FF_DONTCARE, face));
  if (!font) qb::win::ThrowLastError(std::string("CreateFont ") + face);
  return font;
}

FormBase::~FormBase() {
  if (hwnd_ && ::IsWindow(hwnd_)) {
    ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
  }
}

void FormBase::CreateForm(HINSTANCE instance, const FormClass& formClass, const char* caption,
                          DWORD style, DWORD exStyle, HWND owner, int clientTwipsWidth,
                          int clientTwipsHeight) {
  dpi_ = SystemDpi();
  WNDCLASSA existing{};
  if (!::GetClassInfoA(instance, formClass.name, &existing)) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Route;
    wc.hInstance = instance;
    wc.hIcon = formClass.icon;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = formClass.background;
    wc.lpszClassName = formClass.name;
    if (!::RegisterClassA(&wc)) qb::win::ThrowLastError(std::string("RegisterClass ") + formClass.name);
  }
  RECT outer{0, 0, TwipsToPixels(clientTwipsWidth, dpi_), TwipsToPixels(clientTwipsHeight, dpi_)};
  ::AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  ::CreateWindowExA(exStyle, formClass.name, caption, style, 0, 0, outer.right - outer.left,
                    outer.bottom - outer.top, owner, nullptr, instance, this);
  if (!hwnd_) qb::win::ThrowLastError(std::string("CreateWindow ") + formClass.name);
}

HWND FormBase::AddControl(const char* windowClass, const std::string& text, DWORD style, int left,
                          int top, int width, int height, int id, HFONT font, DWORD exStyle) {
  const PixelBox box = TwipsBox(left, top, width, height, dpi_);
  HWND control = ::CreateWindowExA(
      exStyle, windowClass, text.c_str(), WS_CHILD | style, box.left, box.top, box.width,
      box.height, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
      reinterpret_cast<HINSTANCE>(::GetWindowLongPtrA(hwnd_, GWLP_HINSTANCE)), nullptr);
  if (!control) qb::win::ThrowLastError(std::string("CreateWindow ") + windowClass);
  if (font) ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return control;
}

LRESULT FormBase::OnMessage(UINT msg, WPARAM wp, LPARAM lp) { return Default(msg, wp, lp); }

LRESULT CALLBACK FormBase::Route(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<FormBase*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormBase*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    const LRESULT result = self->OnMessage(msg, wp, lp);
    self->hwnd_ = nullptr;
    return result;
  }
  return self->OnMessage(msg, wp, lp);
}

void CentreOn(HWND window, HWND reference) {
  RECT outer{};
  ::GetWindowRect(window, &outer);
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (reference) ::GetWindowRect(reference, &area);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  int left = area.left + (area.right - area.left - width) / 2;
  int top = area.top + (area.bottom - area.top - height) / 2;
  left = std::max(0, std::min(left, ::GetSystemMetrics(SM_CXSCREEN) - width));
  top = std::max(0, std::min(top, ::GetSystemMetrics(SM_CYSCREEN) - height));
  ::SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring WindowTextOf(HWND window) {
  const int length = ::GetWindowTextLengthA(window);
  if (length <= 0) return std::wstring();
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  const int copied = ::GetWindowTextA(window, buffer.data(), length + 1);
  buffer.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return qb::win::FromAnsi(buffer);
}

void SetWindowTextOf(HWND window, const std::wstring& text) {
  ::SetWindowTextA(window, qb::win::ToAnsi(text).c_str());
}

void RunModalLoop(const std::function<bool()>& done) {
  MSG msg{};
  while (!done()) {
    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && ::IsDialogMessageA(root, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

namespace {

std::wstring ErrorText() {
  try {
    throw;
  } catch (const VbError& error) {
    return L"Run-time error '" + std::to_wstring(error.number) + L"':\r\n\r\n" + error.description;
  } catch (const std::exception& error) {
    return qb::win::FromAnsi(error.what());
  } catch (...) {
    return L"Unknown error";
  }
}

}  // namespace

void RunReportingErrors(HWND owner, const std::function<void()>& action) {
  try {
    action();
  } catch (...) {
    qb::win::ShowMessageBox(owner, qb::win::ToAnsi(ErrorText()), "Quillborne", MB_OK | MB_ICONERROR);
  }
}

}  // namespace qbp
