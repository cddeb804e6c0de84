#pragma once
// The setup-API functions of the device report, bound by name from "setupapi.dll".
#include <windows.h>
#include <setupapi.h>
#include <cfgmgr32.h>

#include <memory>

namespace qb::portable {

struct SetupApi {
  decltype(&::SetupDiGetClassDevsW) GetClassDevs = nullptr;
  decltype(&::SetupDiEnumDeviceInfo) EnumDeviceInfo = nullptr;
  decltype(&::SetupDiGetDeviceRegistryPropertyA) GetDeviceRegistryProperty = nullptr;
  decltype(&::SetupDiDestroyDeviceInfoList) DestroyDeviceInfoList = nullptr;
  decltype(&::CM_Get_DevNode_Status) GetDevNodeStatus = nullptr;
};

// The functions, bound on the first call that finds them all and kept for the program's
// life; null while "setupapi.dll" cannot be loaded from the system folder or lacks one.
std::shared_ptr<const SetupApi> BindSetupApi();

}  // namespace qb::portable
