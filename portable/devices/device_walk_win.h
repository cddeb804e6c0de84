#pragma once
// The device report's view of this computer: SetupAPI device lists and the registry.
#include <memory>
#include <string>

#include "portable/devices/device_walk.h"

namespace qb::portable {

class SystemDeviceSource final : public DeviceSource {
 public:
  // SetupDiGetClassDevsW(no class, no enumerator, no window, DIGCF_ALLCLASSES |
  // DIGCF_PRESENT); null when that fails or the setup API cannot be bound.
  std::unique_ptr<DeviceList> OpenPresentDevices() override;
  // clsRegistry.LoadValue under "HKEY_LOCAL_MACHINE", default "": text as read, a number in
  // decimal, binary data converted from the ANSI code page like binary device properties.
  std::wstring ReadMachineValue(const std::wstring& keyPath,
                                const std::wstring& valueName) override;
  std::wstring TextFromAnsi(const std::string& bytes) const override;
};

}  // namespace qb::portable
