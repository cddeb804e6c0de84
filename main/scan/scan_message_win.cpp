#include "main/scan/scan_message_win.h"

#include "main/support/app_identity.h"
#include "shared/win/message_box_win.h"

namespace qb::main {

void ShowMessage(HWND owner, const std::string& text) {
  qb::win::ShowMessageBox(owner, text, kApplicationTitle, MB_OK);
}

}  // namespace qb::main
