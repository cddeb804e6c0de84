#pragma once
// How ScanDrivers ends: the texts of its two fixed message boxes, the choice between online
// and offline delivery, and the delivery of the filled page (writing it, then opening it or
// offering a copy).
#include <string>

namespace qb::portable {

// Shown instead of a page when the scan result (GetScanResult_V2) is empty
// (ShowScanMessage in portable/scan/scan_message_win.h shows it).
constexpr wchar_t kEmptyResultMessage[] = L"Uknown error occcur";
// Shown after the offline copy has been written.
constexpr wchar_t kOfflineCopyMessage[] =
    L"You can copy this file to a computer with internet connection and open it";
// The page every scan writes, in GetTempDir().
constexpr wchar_t kTempPageName[] = L"driver.html";
// The name the offline save dialog proposes.
constexpr wchar_t kOfflineProposedName[] = L"drivers";

// Only the exact text "online" selects online delivery; any other mode ("Online" included)
// is offline.
bool IsOnlineMode(const std::wstring& mode);

// The offline save dialog's initial folder: the USERPROFILE value followed by "\desktop".
std::wstring OfflineSaveFolder(const std::wstring& userProfile);

// What delivering the page does to the system; the main window implements it, tests record it.
class PageDelivery {
 public:
  virtual ~PageDelivery() = default;
  virtual void WriteLog(const std::wstring& message) = 0;
  // GetTempDir(): the folder of "driver.html", ending with "\".
  virtual std::wstring TempDir() = 0;
  // The USERPROFILE environment variable.
  virtual std::wstring UserProfile() = 0;
  // WriteTextFile(path, page, replace): whole or not at all; raises VbError when refused.
  virtual void WritePage(const std::wstring& path, const std::wstring& page) = 0;
  virtual void OpenLink(const std::wstring& path) = 0;
  virtual void MinimiseMainWindow() = 0;
  // ShowSaveAsDialog: the chosen path, "" when cancelled.
  virtual std::wstring ShowSaveAsDialog(const std::wstring& proposedName,
                                        const std::wstring& initialFolder) = 0;
  // A message box with an OK button, titled "Quillborne".
  virtual void ShowMessage(const std::wstring& text) = 0;
};

// The steps after the page is filled. Logs "Saving Temp file" and writes the page to
// TempDir() + "driver.html". Online: logs "Openlink", opens that file, logs "Openlink DONE",
// minimises the main window and logs "vbMinimized DONE". Offline: the save dialog proposes
// "drivers" in OfflineSaveFolder(UserProfile()); a cancel ends it there, silently; a chosen path
// gets the same page and the message kOfflineCopyMessage follows. A refused write (VbError)
// ends the delivery at once and reaches the caller; nothing after it happens.
void DeliverPage(const std::wstring& mode, const std::wstring& page, PageDelivery& system);

}  // namespace qb::portable
