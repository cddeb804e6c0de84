#include "portable/scan/scan_message_win.h"

#include <windows.h>

#include "portable/support/app_identity.h"
#include "shared/win/ansi_win.h"
#include "shared/win/message_box_win.h"

namespace qb::portable {

void ShowScanMessage(const std::wstring& text) {
  qb::win::ShowMessageBox(::GetActiveWindow(), qb::win::ToAnsi(text), kApplicationTitle, MB_OK);
}

}  // namespace qb::portable
