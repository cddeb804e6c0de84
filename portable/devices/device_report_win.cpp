#include "portable/devices/device_report_win.h"

#include "portable/devices/device_report.h"
#include "portable/devices/device_walk_win.h"

namespace qb::portable {

std::wstring GetDriverReport(ScanProgress& progress) {
  SystemDeviceSource source;
  return DeviceManagerApi(source, progress,
                          [&progress](const std::wstring& text) { progress.ShowMessage(text); })
      .GetDriverReport();
}

}  // namespace qb::portable
