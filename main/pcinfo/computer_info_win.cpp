#include "main/pcinfo/computer_info_win.h"

#include <optional>

#include "main/pcinfo/computer_info.h"
#include "main/pcinfo/wmi_source_win.h"
#include "shared/error.h"
#include "shared/win/wow64_win.h"

namespace qb::main {
namespace {

bool Is64BitProcess() {
#ifdef _WIN64
  return true;
#else
  return false;
#endif
}

}  // namespace

PCInfoController::PCInfoController() { CollectInformation(); }

void PCInfoController::CollectInformation() {
  facts_ = CollectWmiFacts(SystemWmiQueries());
  // A 64-bit build runs only on 64-bit Windows, where there is no emulation to ask about.
  facts_.OSArchitecture = ArchitectureText(Is64BitProcess(), !Is64BitProcess() && IsWow64());
}

bool IsWow64Using(qb::win::IsWow64ProcessFunction isWow64Process) {
  const std::optional<bool> wow64 = qb::win::QueryWow64(isWow64Process);
  if (!wow64) throw Error("Invalid handle");
  return *wow64;
}

bool IsWow64() { return IsWow64Using(qb::win::Kernel32IsWow64Process()); }

}  // namespace qb::main
