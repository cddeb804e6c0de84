#pragma once
// Module modDeviceManagerAPI: the device and driver report of a portable scan.
#include <cstdint>
#include <functional>
#include <string>

#include "portable/devices/device_report_texts.h"
#include "portable/devices/device_walk.h"
#include "portable/support/scan_progress.h"

namespace qb::portable {

// Shows a message box with one OK button and the text.
using MessageBoxFn = std::function<void(const std::wstring& text)>;

// The two boxes of a failed property read.
extern const wchar_t kPropertyReadFailedText[];   // the read of the value itself failed
extern const wchar_t kPropertyQueryFailedText[];  // the size query failed for another reason

class DeviceManagerApi {
 public:
  DeviceManagerApi(DeviceSource& source, ScanProgress& progress, MessageBoxFn messageBox);

  // One record per present, shown device that has hardware IDs, with its trace lines,
  // status and log lines. Empty when the list cannot be opened or no record has an INF name.
  std::wstring GetDriverReport();

  // The property of the list's current device as text, its final NUL dropped (a
  // multi-string keeps its inner NULs); "" when missing or unreadable.
  std::wstring GetDeviceRegistryProperty(DeviceList& list, std::uint32_t code);

  // The current device's problem number; -1 when the device no longer exists.
  static std::int64_t GetDeviceProblemCode(DeviceList& list);
  // True when the current device is hidden from the device manager.
  static bool IsDeviceHidden(DeviceList& list);

  // A value of the driver's key (key upper-cased) under CurrentControlSet, else under
  // ControlSet002, blanks trimmed; "" when missing in both or when there is no driver key.
  std::wstring GetDriverPropertyFromRegistry(const std::wstring& driverKey,
                                             const std::wstring& valueName);

 private:
  // Reads the current device and writes its status, log and trace lines; true when it
  // gets a record.
  bool ReadDevice(DeviceList& list, DeviceFields& device);

  DeviceSource& source_;
  ScanProgress& progress_;
  MessageBoxFn message_box_;
};

}  // namespace qb::portable
