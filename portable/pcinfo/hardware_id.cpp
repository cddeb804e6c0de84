#include "portable/pcinfo/hardware_id.h"

#include <array>

namespace qb::portable {
namespace {

constexpr wchar_t kCimv2[] = L"winmgmts:!\\\\.\\root\\cimv2";
constexpr wchar_t kAdapterQuery[] =
    L"Select * from Win32_NetworkAdapterConfiguration Where IPEnabled = True";
constexpr std::size_t kMacSize = 6;

// MACAddress of the first object only; "" on any failure.
std::wstring FirstAdapterMacAddress(WmiMonikers& wmi) {
  auto services = wmi.Open(kCimv2);
  const auto adapters = RunQuery(services.get(), kAdapterQuery, kWmiDefaultQueryFlags);
  if (!adapters || adapters->empty()) return {};
  return PropertyText(adapters->front().get(), L"MACAddress").value_or(L"");
}

}  // namespace

std::wstring MacText(const std::uint8_t* address) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text;
  for (std::size_t i = 0; i < kMacSize; ++i) {
    if (i > 0) text += L'-';
    text += kDigits[address[i] >> 4];
    text += kDigits[address[i] & 0x0F];
  }
  return text;
}

std::wstring MacTextFromStatus(const std::vector<std::uint8_t>& status) {
  std::array<std::uint8_t, kMacSize> address{};
  for (std::size_t i = 0; i < kMacSize && i < status.size(); ++i) address[i] = status[i];
  return MacText(address.data());
}

std::wstring MacTextFromWmi(const std::wstring& macAddress) {
  std::wstring text = macAddress;
  for (wchar_t& c : text) {
    if (c == L':') c = L'-';
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

std::wstring GetMACAddrNetbios(HardwareSerialSources& sources) {
  const auto status = sources.NetbiosAdapterStatus();
  return status ? MacTextFromStatus(*status) : std::wstring();
}

std::wstring GetMACAddr(WmiMonikers& wmi, HardwareSerialSources& sources) {
  const std::wstring mac = MacTextFromWmi(FirstAdapterMacAddress(wmi));
  return mac.empty() ? GetMACAddrNetbios(sources) : mac;
}

std::wstring GetHWSerial(WmiMonikers& wmi, HardwareSerialSources& sources, ScanProgress& progress) {
  progress.WriteLog(L"GetHWSerial");
  std::wstring serial = GetMACAddr(wmi, sources);
  if (serial.empty() || serial == kZeroMacText) serial = sources.DiskSerial();
  if (serial.empty()) serial = kFallbackHardwareSerial;
  progress.WriteLog(L"GetHWSerial DONE");
  return serial;
}

}  // namespace qb::portable
