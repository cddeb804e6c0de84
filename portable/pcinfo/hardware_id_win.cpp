#include "portable/pcinfo/hardware_id_win.h"

#include "portable/pcinfo/hardware_id.h"
#include "portable/pcinfo/mac_address_win.h"
#include "portable/pcinfo/wmi_source_win.h"
#include "shared/win/com_win.h"

namespace qb::portable {

std::wstring GetHWSerial(ScanProgress& progress) {
  const qb::win::ComApartment com;
  SystemWmiMonikers wmi;
  SystemHardwareSerialSources sources;
  return GetHWSerial(wmi, sources, progress);
}

}  // namespace qb::portable
