#include "portable/app/form_base_win.h"

#include <exception>

#include "portable/support/app_identity.h"
#include "portable/support/vb_error.h"
#include "shared/win/ansi_win.h"
#include "shared/win/dpi_win.h"
#include "shared/win/message_box_win.h"
#include "shared/win/window_place_win.h"

namespace qb::portable {

int SystemDpi() { return qb::win::SystemDpi(); }

qb::win::GdiObject MakeFormFont(const char* face, double points, bool underline) {
  return qb::win::MakeFont(face, PointsToPixels(points, SystemDpi()), false, underline);
}

void FormBase::CreateForm(HINSTANCE instance, const FormClass& formClass, const char* caption,
                          DWORD style, DWORD exStyle, HWND owner, int clientTwipsWidth,
                          int clientTwipsHeight) {
  dpi_ = SystemDpi();
  const SIZE outer =
      qb::win::OuterSizeForClient(TwipsToPixels(clientTwipsWidth, dpi_),
                                  TwipsToPixels(clientTwipsHeight, dpi_), style, exStyle);
  CreateTopLevel(instance, {formClass, caption, style, exStyle, owner, outer});
}

HWND FormBase::AddControl(const char* windowClass, const std::string& text, DWORD style, int left,
                          int top, int width, int height, int id, HFONT font, DWORD exStyle) {
  const PixelBox box = TwipsBox(left, top, width, height, dpi_);
  return Window::AddControl(
      {windowClass, text, style, box.left, box.top, box.width, box.height, id, font, exStyle});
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

void ShowRunTimeError(HWND owner) {
  qb::win::ShowMessageBox(owner, qb::win::ToAnsi(ErrorText()), kApplicationTitle,
                          MB_OK | MB_ICONERROR);
}

}  // namespace qb::portable
