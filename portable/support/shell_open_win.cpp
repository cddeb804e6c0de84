#include "portable/support/shell_open_win.h"

#include <windows.h>

#include <shellapi.h>

#include "shared/win/ansi_win.h"

namespace qb::portable {

void OpenLink(const std::wstring& target) {
  ::ShellExecuteA(nullptr, "open", qb::win::ToAnsi(target).c_str(), "", "", SW_SHOWNORMAL);
}

}  // namespace qb::portable
