#include "portable/devices/device_report_win.h"

#include <windows.h>

#include "portable/devices/device_manager_api.h"
#include "portable/devices/device_source_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/message_box_win.h"

namespace qbp {

void ShowDeviceMessageBox(const std::wstring& text) {
  qb::win::ShowMessageBox(::GetActiveWindow(), qb::win::ToAnsi(text), "Quillborne", MB_OK);
}

std::wstring GetDriverReport(ScanProgress& progress) {
  SystemDeviceSource source;
  return DeviceManagerApi(source, progress, ShowDeviceMessageBox).GetDriverReport();
}

}  // namespace qbp
