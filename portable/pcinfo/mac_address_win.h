#pragma once
// MAC address of this computer (modGetMACAddr): WMI's first IP-enabled adapter, else NetBIOS.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "portable/pcinfo/hardware_id.h"

namespace qb::portable {

// NetBIOS on LAN adapter 0 and HDSN on drive 0.
class SystemHardwareSerialSources : public HardwareSerialSources {
 public:
  std::optional<std::vector<std::uint8_t>> NetbiosAdapterStatus() override;
  std::wstring DiskSerial() override;
};

// A MAC text from WMI or NetBIOS, or "".
std::wstring GetMACAddr();
// LAN adapter 0's MAC text ("00-00-00-00-00-00" without a status), or "" when the status block
// cannot be allocated.
std::wstring GetMACAddrNetbios();

}  // namespace qb::portable
