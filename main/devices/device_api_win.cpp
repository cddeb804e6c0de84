#include "main/devices/device_api_win.h"

#include <mutex>
#include <string>

#include "shared/win/handles_win.h"
#include "shared/win/system_error_win.h"

namespace qb::main {
namespace {

constexpr const char* kSetupApiName = "SetupApi.dll";
constexpr const char* kCfgMgrName = "cfgmgr32.dll";

std::string SystemFolder() {
  char buffer[MAX_PATH + 1] = {};
  const UINT length = ::GetSystemDirectoryA(buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) win::ThrowLastError("GetSystemDirectoryA");
  return std::string(buffer, length);
}

// By full path, so only the system folder's copy can load.
win::Module LoadSystemLibrary(const std::string& systemFolder, const char* name) {
  const std::string path = systemFolder + "\\" + name;
  win::Module module(::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  if (!module) win::ThrowLastError(path);
  return module;
}

template <typename Function>
void Bind(const win::Module& module, const char* libraryName, const char* functionName,
          Function& function) {
  FARPROC address = ::GetProcAddress(module.get(), functionName);
  if (address == nullptr) win::ThrowLastError(std::string(functionName) + " in " + libraryName);
  function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// The function table together with the libraries it points into.
struct BoundDeviceApi : DeviceApi {
  win::Module setup_api;
  win::Module cfg_mgr;

  BoundDeviceApi() {
    const std::string folder = SystemFolder();
    setup_api = LoadSystemLibrary(folder, kSetupApiName);
    cfg_mgr = LoadSystemLibrary(folder, kCfgMgrName);
    Bind(setup_api, kSetupApiName, "SetupDiGetClassDevsA", GetClassDevs);
    Bind(setup_api, kSetupApiName, "SetupDiEnumDeviceInfo", EnumDeviceInfo);
    Bind(setup_api, kSetupApiName, "SetupDiGetDeviceRegistryPropertyA", GetDeviceRegistryProperty);
    Bind(setup_api, kSetupApiName, "SetupDiDestroyDeviceInfoList", DestroyDeviceInfoList);
    Bind(cfg_mgr, kCfgMgrName, "CM_Get_Device_ID_Size", GetDeviceIdSize);
    Bind(cfg_mgr, kCfgMgrName, "CM_Get_Device_IDA", GetDeviceId);
    Bind(cfg_mgr, kCfgMgrName, "CM_Get_DevNode_Status", GetDevNodeStatus);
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
