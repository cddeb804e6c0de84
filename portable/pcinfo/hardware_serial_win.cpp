#include "portable/pcinfo/hardware_serial_win.h"

#include "portable/pcinfo/hardware_serial.h"
#include "portable/pcinfo/mac_address_win.h"
#include "portable/pcinfo/wmi_moniker_win.h"
#include "shared/win/com_win.h"

namespace qb::portable {

std::wstring GetHWSerial(ScanProgress& progress) {
  const qb::win::ComApartment com;
  SystemWmiMonikers wmi;
  SystemHardwareSerialSources sources;
  return GetHWSerial(wmi, sources, progress);
}

}  // namespace qb::portable
