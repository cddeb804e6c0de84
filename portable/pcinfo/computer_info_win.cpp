#include "portable/pcinfo/computer_info_win.h"

#include "portable/pcinfo/computer_fallbacks_win.h"
#include "portable/pcinfo/computer_info.h"
#include "portable/pcinfo/wmi_source_win.h"
#include "shared/win/com_win.h"

namespace qb::portable {

// Each call joins COM for its own duration (a no-op beyond counting where the thread is in it).
std::wstring GetComputerInfo(ScanProgress& progress) {
  const qb::win::ComApartment com;
  SystemWmiMonikers wmi;
  const SystemComputerFallbacks fallbacks;
  return GetComputerInfo(wmi, fallbacks, progress);
}

std::wstring GetComputerModel() {
  const qb::win::ComApartment com;
  SystemWmiMonikers wmi;
  return GetComputerModel(wmi);
}

std::wstring GetComputerModelV2() {
  const qb::win::ComApartment com;
  SystemWmiMonikers wmi;
  return GetComputerModelV2(wmi);
}

}  // namespace qb::portable
