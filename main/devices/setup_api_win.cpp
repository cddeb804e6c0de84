#include "main/devices/setup_api_win.h"

#include <mutex>

#include "shared/win/system_library_win.h"

namespace qb::main {
namespace {

constexpr const char* kSetupApiName = "SetupApi.dll";
constexpr const char* kCfgMgrName = "cfgmgr32.dll";

// The function table together with the libraries it points into.
struct BoundDeviceApi : DeviceApi {
  qb::win::SystemLibrary setup_api{kSetupApiName};
  qb::win::SystemLibrary cfg_mgr{kCfgMgrName};

  BoundDeviceApi() {
    setup_api.Bind("SetupDiGetClassDevsA", GetClassDevs);
    setup_api.Bind("SetupDiEnumDeviceInfo", EnumDeviceInfo);
    setup_api.Bind("SetupDiGetDeviceRegistryPropertyA", GetDeviceRegistryProperty);
    setup_api.Bind("SetupDiDestroyDeviceInfoList", DestroyDeviceInfoList);
    cfg_mgr.Bind("CM_Get_Device_ID_Size", GetDeviceIdSize);
    cfg_mgr.Bind("CM_Get_Device_IDA", GetDeviceId);
    cfg_mgr.Bind("CM_Get_DevNode_Status", GetDevNodeStatus);
  }
};

}  // namespace

std::shared_ptr<const DeviceApi> AcquireDeviceApi() {
  static std::mutex guard;
  static std::weak_ptr<const DeviceApi> shared;
  std::lock_guard<std::mutex> lock(guard);
  std::shared_ptr<const DeviceApi> api = shared.lock();
  if (!api) {
    api = std::make_shared<const BoundDeviceApi>();
    shared = api;
  }
  return api;
}

}  // namespace qb::main
