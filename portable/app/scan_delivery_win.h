#pragma once
// The page delivery over this system: the debug log through the scan's progress, the page
// folder, the shared whole-or-nothing writer, the browser, the main window and the save dialog.
#include <windows.h>

#include "portable/app/scan_delivery.h"
#include "portable/support/scan_progress.h"

namespace qbp {

// A message box with the text, one OK button and the application title "Quillborne", owned by
// the wait window while it is shown, else by the active window (the empty-result and
// offline-copy messages).
void ShowScanMessage(const std::wstring& text);

class SystemPageDelivery final : public PageDelivery {
 public:
  // mainWindow: the window minimised after an online scan; progress: where log lines go.
  SystemPageDelivery(HWND mainWindow, ScanProgress& progress)
      : mainWindow_(mainWindow), progress_(progress) {}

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
  HWND mainWindow_;
  ScanProgress& progress_;
};

}  // namespace qbp
