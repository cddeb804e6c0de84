#pragma once
// The hardware serial of a portable scan: the first IP-enabled adapter's MAC address from WMI,
// else LAN adapter 0's address from NetBIOS, else the serial number of physical drive 0, else
// "123456". The sources are interfaces, so the choice runs without a network or a disk.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "portable/pcinfo/wmi_source.h"
#include "portable/support/scan_progress.h"

namespace qb::portable {

constexpr std::size_t kAdapterStatusBlockSize = 680;  // ADAPTER_STATUS and its name table
constexpr wchar_t kZeroMacText[] = L"00-00-00-00-00-00";
constexpr wchar_t kFallbackHardwareSerial[] = L"123456";

class HardwareSerialSources {
 public:
  virtual ~HardwareSerialSources() = default;
  // Reset and adapter status on LAN adapter 0 into a zero-filled 680-byte block: the bytes of
  // the block the status call reported; nullopt when the block cannot be allocated.
  virtual std::optional<std::vector<std::uint8_t>> NetbiosAdapterStatus() = 0;
  // The serial number of physical drive 0 (HDSN's GetSerialNumber), or "".
  virtual std::wstring DiskSerial() = 0;
};

// Six bytes as two upper-case hexadecimal digits each, joined by "-".
std::wstring MacText(const std::uint8_t* address);

// The MAC text of adapter_address, the first six bytes of the status; bytes the status call
// did not report count as zero.
std::wstring MacTextFromStatus(const std::vector<std::uint8_t>& status);

// WMI's MACAddress ("00:1a:2b:...") as a MAC text: ":" becomes "-", letters upper case.
std::wstring MacTextFromWmi(const std::wstring& macAddress);

// The MAC text of LAN adapter 0, "00-00-00-00-00-00" when it gave no status, "" when the status
// block cannot be allocated.
std::wstring GetMACAddrNetbios(HardwareSerialSources& sources);

// The MAC text of the first IP-enabled adapter WMI lists (later ones are not looked at), or
// else GetMACAddrNetbios.
std::wstring GetMACAddr(WmiMonikers& wmi, HardwareSerialSources& sources);

// GetMACAddr; when that is empty or all zero, the disk serial; when that is empty, "123456".
// Logs "GetHWSerial" and "GetHWSerial DONE".
std::wstring GetHWSerial(WmiMonikers& wmi, HardwareSerialSources& sources, ScanProgress& progress);

}  // namespace qb::portable
