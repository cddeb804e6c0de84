#pragma once
// A top-level form owned by a C++ object, and helpers for its controls placed in twips.
#include <windows.h>

#include <functional>
#include <string>

#include "portable/app/twips.h"
#include "shared/win/handles_win.h"

namespace qbp {

// The screen's dots per inch (LOGPIXELSX), 96 when it cannot be read.
int SystemDpi();

// A font by face and size in points at the system's DPI.
qb::win::GdiObject MakeFormFont(const char* face, double points, bool underline = false);
inline HFONT FontOf(const qb::win::GdiObject& font) { return static_cast<HFONT>(font.get()); }

// Registers its window class once and routes every message to OnMessage of the object.
class FormBase {
 public:
  FormBase() = default;
  virtual ~FormBase();
  FormBase(const FormBase&) = delete;
  FormBase& operator=(const FormBase&) = delete;

  HWND Handle() const noexcept { return hwnd_; }

 protected:
  struct FormClass {
    const char* name;
    HBRUSH background;
    HICON icon;
  };
  // Creates the window hidden with a client area of the given twips, at 0, 0.
  void CreateForm(HINSTANCE instance, const FormClass& formClass, const char* caption,
                  DWORD style, DWORD exStyle, HWND owner, int clientTwipsWidth,
                  int clientTwipsHeight);
  // A child control placed and sized in twips.
  HWND AddControl(const char* windowClass, const std::string& text, DWORD style, int left,
                  int top, int width, int height, int id, HFONT font, DWORD exStyle = 0);
  virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Default(UINT msg, WPARAM wp, LPARAM lp) {
    return ::DefWindowProcA(hwnd_, msg, wp, lp);
  }

 private:
  static LRESULT CALLBACK Route(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND hwnd_ = nullptr;
  int dpi_ = 96;
};

// Moves the window so that its centre is that of the reference (the screen when null), kept
// on the screen.
void CentreOn(HWND window, HWND reference);

std::wstring WindowTextOf(HWND window);
void SetWindowTextOf(HWND window, const std::wstring& text);

// Runs the message loop of a modal window until done() is true; the owner takes no input
// meanwhile. A quit request is passed on to the program's own loop.
void RunModalLoop(const std::function<bool()>& done);

// Runs the action; a VbError or other failure is shown in a message box over the owner, or over
// the wait window while that is shown ("Run-time error ..." and the description, titled
// "Quillborne"), and the program goes on.
void RunReportingErrors(HWND owner, const std::function<void()>& action);

}  // namespace qbp
