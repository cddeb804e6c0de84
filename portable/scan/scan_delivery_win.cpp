#include "portable/scan/scan_delivery_win.h"

#include "portable/scan/save_dialog_hook_win.h"
#include "portable/support/page_folders_win.h"
#include "portable/support/settings_win.h"
#include "portable/support/shell_open_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/environment_win.h"

namespace qb::portable {

void SystemPageDelivery::WriteLog(const std::wstring& message) { progress_.WriteLog(message); }

std::wstring SystemPageDelivery::TempDir() { return GetTempDir(); }

std::wstring SystemPageDelivery::UserProfile() {
  return qb::win::FromAnsi(qb::win::EnvironmentValue("USERPROFILE"));
}

void SystemPageDelivery::WritePage(const std::wstring& path, const std::wstring& page) {
  WriteTextFile(path, page, false);
}

void SystemPageDelivery::OpenLink(const std::wstring& path) { qb::portable::OpenLink(path); }

void SystemPageDelivery::MinimiseMainWindow() {
  if (main_window_) ::ShowWindow(main_window_, SW_MINIMIZE);
}

std::wstring SystemPageDelivery::ShowSaveAsDialog(const std::wstring& proposedName,
                                                  const std::wstring& initialFolder) {
  return qb::portable::ShowSaveAsDialog(proposedName, initialFolder);
}

void SystemPageDelivery::ShowMessage(const std::wstring& text) { ShowScanMessage(text); }

}  // namespace qb::portable
