#include "portable/scan/scan_delivery.h"

namespace qb::portable {
namespace {

void DeliverOnline(const std::wstring& pagePath, PageDelivery& system) {
  system.WriteLog(L"Openlink");
  system.OpenLink(pagePath);
  system.WriteLog(L"Openlink DONE");
  system.MinimiseMainWindow();
  system.WriteLog(L"vbMinimized DONE");
}

void DeliverOffline(const std::wstring& page, PageDelivery& system) {
  const std::wstring chosen =
      system.ShowSaveAsDialog(kOfflineProposedName, OfflineSaveFolder(system.UserProfile()));
  if (chosen.empty()) return;  // cancelled: the temporary page stays, nothing is said
  system.WritePage(chosen, page);
  system.ShowMessage(kOfflineCopyMessage);
}

}  // namespace

bool IsOnlineMode(const std::wstring& mode) { return mode == L"online"; }

std::wstring OfflineSaveFolder(const std::wstring& userProfile) {
  return userProfile + L"\\desktop";
}

void DeliverPage(const std::wstring& mode, const std::wstring& page, PageDelivery& system) {
  system.WriteLog(L"Saving Temp file");
  const std::wstring pagePath = system.TempDir() + kTempPageName;
  system.WritePage(pagePath, page);
  if (IsOnlineMode(mode))
    DeliverOnline(pagePath, system);
  else
    DeliverOffline(page, system);
}

}  // namespace qb::portable
