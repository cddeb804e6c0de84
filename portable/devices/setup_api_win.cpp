#include "portable/devices/setup_api_win.h"

#include <mutex>
#include <string>

#include "shared/win/handles_win.h"

namespace qb::portable {
namespace {

// By full path, so that only the system folder's copy can load (never a planted one beside
// the program or in the current folder).
qb::win::Module LoadSetupApiLibrary() {
  char folder[MAX_PATH + 1] = {};
  const UINT length = ::GetSystemDirectoryA(folder, sizeof folder);
  if (length == 0 || length >= sizeof folder) return qb::win::Module();
  const std::string path = std::string(folder, length) + "\\setupapi.dll";
  return qb::win::Module(::LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}

template <typename Function>
bool Bind(HMODULE module, const char* name, Function& function) {
  const FARPROC address = ::GetProcAddress(module, name);
  function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
  return address != nullptr;
}

struct BoundSetupApi : SetupApi {
  qb::win::Module library;
};

std::shared_ptr<const SetupApi> TryBind() {
  auto api = std::make_shared<BoundSetupApi>();
  api->library = LoadSetupApiLibrary();
  const HMODULE module = api->library.get();
  if (!module) return nullptr;
  const bool bound = Bind(module, "SetupDiGetClassDevsW", api->GetClassDevs) &&
                     Bind(module, "SetupDiEnumDeviceInfo", api->EnumDeviceInfo) &&
                     Bind(module, "SetupDiGetDeviceRegistryPropertyA",
                          api->GetDeviceRegistryProperty) &&
                     Bind(module, "SetupDiDestroyDeviceInfoList", api->DestroyDeviceInfoList) &&
                     Bind(module, "CM_Get_DevNode_Status", api->GetDevNodeStatus);
  if (!bound) return nullptr;
  return api;
}

}  // namespace

std::shared_ptr<const SetupApi> BindSetupApi() {
  static std::mutex guard;
  static std::shared_ptr<const SetupApi> bound;
  std::lock_guard<std::mutex> lock(guard);
  if (!bound) bound = TryBind();
  return bound;
}

}  // namespace qb::portable
