#pragma once
// The computer information block of a portable scan, composed from WMI answers and three
// fall-backs for when WMI cannot be reached.
#include <string>

#include "portable/support/scan_progress.h"
#include "portable/pcinfo/wmi_source.h"

namespace qb::portable {

// What the block falls back on when WMI cannot be reached.
class ComputerFallbacks {
 public:
  virtual ~ComputerFallbacks() = default;
  virtual std::wstring LocalComputerName() const = 0;   // GetLocalComputerName
  virtual std::wstring WindowsProductName() const = 0;  // GetWindowsProductName
  virtual bool IsWow64() const = 0;                     // IsWow64
  // A 64-bit build runs only on 64-bit Windows, where it is never under WOW64.
  virtual bool Is64BitProcess() const = 0;
};

// The block: lines "bios=", "CSName=", "Caption=", "Version=", "MaxProcessMemorySize=",
// "OSArchitecture=", then "IdentifyingNumber=" and "CSProuctVersion=" per product, "Model="
// (with the model description in parentheses) and "Manufacturer=" per computer system, each
// line opened by CR LF. Empty when the stop flag is found set at one of its yields.
std::wstring GetComputerInfo(WmiMonikers& wmi, const ComputerFallbacks& fallbacks,
                             ScanProgress& progress);

// Family, version and SKU from root\WMI MS_SystemInformation, untrimmed; "" when unavailable.
std::wstring GetComputerModel(WmiMonikers& wmi);

// Version and SKU number of Win32_ComputerSystemProduct, outer blanks removed; "" when
// unavailable.
std::wstring GetComputerModelV2(WmiMonikers& wmi);

}  // namespace qb::portable
