#pragma once
// The computer block's fall-backs for when WMI cannot be reached (modPCInfo), and IsWow64.
#include <string>

#include "portable/pcinfo/computer_info.h"
#include "shared/win/wow64_win.h"

namespace qb::portable {

// The computer's NetBIOS name from GetComputerNameA, or "" when the call fails.
std::wstring GetLocalComputerName();

// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows NT\CurrentVersion, value ProductName, or "".
std::wstring GetWindowsProductName();

// Whether this process runs under WOW64, asking the given IsWow64Process; false without one
// or when it fails.
bool IsWow64Using(qb::win::IsWow64ProcessFunction isWow64Process);

// IsWow64Using with IsWow64Process looked up in kernel32 now.
bool IsWow64();

// The three functions above.
class SystemComputerFallbacks : public ComputerFallbacks {
 public:
  std::wstring LocalComputerName() const override { return GetLocalComputerName(); }
  std::wstring WindowsProductName() const override { return GetWindowsProductName(); }
  bool IsWow64() const override { return qb::portable::IsWow64(); }
  bool Is64BitProcess() const override { return sizeof(void*) == 8; }
};

}  // namespace qb::portable
