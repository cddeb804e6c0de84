#pragma once
// ScanDrivers, the portable scan: the inventory, the page, and its delivery online or offline.
// The steps it calls on the windows, the system and the files come through ScanHost, so the
// order of its log lines, status texts and actions is the same for every caller.
#include <string>

#include "portable/app/scan_progress.h"

namespace qbp {

class ScanHost : public ScanProgress {
 public:
  // Clears the main window's stop flag (bStopScan).
  virtual void ClearStopFlag() = 0;
  // GetScanResult_V2: the device report and the computer block, "" when no device is reported.
  virtual std::wstring GetScanResult() = 0;
  // The Base64 text of the input (EncryptData).
  virtual std::wstring EncryptData(const std::wstring& text) = 0;
  // A message box with one OK button.
  virtual void ShowMessage(const std::wstring& text) = 0;
  // Unloads the wait window when it is shown.
  virtual void UnloadWaitWindow() = 0;
  // A copy of the page template with its placeholders filled; the encoded scan result goes
  // into the drivers field, the other values are gathered here, in the page's order.
  virtual std::wstring FillPage(const std::wstring& encodedResult) = 0;
  // GetTempDir: the temporary folder, ending with "\".
  virtual std::wstring TempDir() = 0;
  // Writes the text as the file's whole content (WriteTextFile without append).
  virtual void WriteFile(const std::wstring& path, const std::wstring& text) = 0;
  virtual void OpenLink(const std::wstring& path) = 0;
  virtual void MinimiseMainWindow() = 0;
  // The chosen path, or "" when the user cancels.
  virtual std::wstring ShowSaveAsDialog(const std::wstring& fileName,
                                        const std::wstring& initialFolder) = 0;
  // An environment variable's value, "" when unset.
  virtual std::wstring Environment(const std::wstring& name) = 0;
};

// Only the exact text "online" delivers online; any other mode saves the page offline.
bool IsOnlineMode(const std::wstring& mode);

// One scan in the given mode, steps and log lines in their fixed order.
void ScanDrivers(const std::wstring& mode, ScanHost& host);

}  // namespace qbp
