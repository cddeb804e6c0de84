#pragma once
// The page delivery over this system: the debug log through the scan's progress, the page
// folder, the shared whole-or-nothing writer, the browser, the main window and the save dialog.
#include <windows.h>

#include "portable/scan/scan_delivery.h"
#include "portable/scan/scan_message_win.h"
#include "portable/support/scan_progress.h"

namespace qb::portable {

class SystemPageDelivery final : public PageDelivery {
 public:
  // mainWindow: the window minimised after an online scan; progress: where log lines go.
  SystemPageDelivery(HWND mainWindow, ScanProgress& progress)
      : main_window_(mainWindow), progress_(progress) {}

  void WriteLog(const std::wstring& message) override;
  std::wstring TempDir() override;
  std::wstring UserProfile() override;
  void WritePage(const std::wstring& path, const std::wstring& page) override;
  void OpenLink(const std::wstring& path) override;
  void MinimiseMainWindow() override;
  std::wstring ShowSaveAsDialog(const std::wstring& proposedName,
                                const std::wstring& initialFolder) override;
  void ShowMessage(const std::wstring& text) override;

 private:
  HWND main_window_;
  ScanProgress& progress_;
};

}  // namespace qb::portable
