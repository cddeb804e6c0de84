#include "portable/scan/scan_run.h"

namespace qb::portable {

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
  DeliverPage(mode, page, host.Delivery());
}

}  // namespace qb::portable
