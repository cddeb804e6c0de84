#include "portable/pcinfo/computer_fallbacks_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "portable/support/registry_win.h"
#include "shared/win/ansi_win.h"

namespace qb::portable {

std::wstring GetLocalComputerName() {
  char name[512] = {};
  DWORD length = sizeof name;
  if (!::GetComputerNameA(name, &length)) return {};
  return qb::win::FromAnsi(std::string(name, std::min<DWORD>(length, sizeof name - 1)));
}

std::wstring GetWindowsProductName() {
  const RegistryValue value =
      clsRegistry().LoadValue(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName",
                              std::wstring(), L"HKEY_LOCAL_MACHINE");
  if (const auto* text = std::get_if<std::wstring>(&value)) return *text;
  if (const auto* number = std::get_if<std::uint32_t>(&value)) return std::to_wstring(*number);
  return {};
}

bool IsWow64Using(qb::win::IsWow64ProcessFunction isWow64Process) {
  return qb::win::QueryWow64(isWow64Process).value_or(false);
}

bool IsWow64() { return IsWow64Using(qb::win::Kernel32IsWow64Process()); }

}  // namespace qb::portable
