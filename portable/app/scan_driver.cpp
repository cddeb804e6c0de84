#include "portable/app/scan_driver.h"

namespace qbp {
namespace {

const wchar_t kPageFileName[] = L"driver.html";
const wchar_t kEmptyResultMessage[] = L"Uknown error occcur";
const wchar_t kOfflineMessage[] =
    L"You can copy this file to a computer with internet connection and open it";

void DeliverOnline(ScanHost& host, const std::wstring& pagePath) {
  host.WriteLog(L"Openlink");
  host.OpenLink(pagePath);
  host.WriteLog(L"Openlink DONE");
  host.MinimiseMainWindow();
  host.WriteLog(L"vbMinimized DONE");
}

void DeliverOffline(ScanHost& host, const std::wstring& page) {
  const std::wstring chosen =
      host.ShowSaveAsDialog(L"drivers", host.Environment(L"USERPROFILE") + L"\\desktop");
  if (chosen.empty()) return;
  host.WriteFile(chosen, page);
  host.ShowMessage(kOfflineMessage);
}

}  // namespace

bool IsOnlineMode(const std::wstring& mode) { return mode == L"online"; }

void ScanDrivers(const std::wstring& mode, ScanHost& host) {
  host.ClearStopFlag();
  host.WriteLog(L"Start scanning file with mode:" + mode);

  host.SetStatus(L"Getting Drivers Information");
  host.WriteLog(L"GetScanResult_V2");
  const std::wstring result = host.GetScanResult();
  if (result.empty()) {
    host.ShowMessage(kEmptyResultMessage);
    return;
  }

  host.SetStatus(L"Getting PC Information");
  host.WriteLog(L"EncryptData");
  const std::wstring encoded = host.EncryptData(result);
  if (host.StopRequested()) return;

  host.WriteLog(L"Unload frmWait");
  host.UnloadWaitWindow();

  host.WriteLog(L"TemplateReplace");
  const std::wstring page = host.FillPage(encoded);

  host.WriteLog(L"Saving Temp file");
  const std::wstring pagePath = host.TempDir() + kPageFileName;
  host.WriteFile(pagePath, page);

  if (IsOnlineMode(mode))
    DeliverOnline(host, pagePath);
  else
    DeliverOffline(host, page);
}

}  // namespace qbp
