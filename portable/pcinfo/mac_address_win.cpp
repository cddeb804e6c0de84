#include "portable/pcinfo/mac_address_win.h"

#include <windows.h>
#include <nb30.h>

#include <algorithm>
#include <cstring>

#include "portable/pcinfo/hdsn_win.h"
#include "portable/pcinfo/heap_block_win.h"
#include "portable/pcinfo/wmi_source_win.h"
#include "shared/win/com_win.h"

namespace qb::portable {
namespace {

static_assert(sizeof(ADAPTER_STATUS) <= kAdapterStatusBlockSize);
static_assert(offsetof(ADAPTER_STATUS, adapter_address) == 0);

NCB ControlBlock(UCHAR command) {
  NCB ncb;
  std::memset(&ncb, 0, sizeof ncb);
  ncb.ncb_command = command;
  ncb.ncb_lana_num = 0;
  return ncb;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SystemHardwareSerialSources::NetbiosAdapterStatus() {
  NCB reset = ControlBlock(NCBRESET);
  ::Netbios(&reset);  // the return codes are not examined: a failure leaves zeros

  const HeapBlock block(kAdapterStatusBlockSize);
  if (!block) return std::nullopt;
  NCB status = ControlBlock(NCBASTAT);
  static constexpr char kAnyName[] = "*               ";  // "*" and fifteen blanks
  static_assert(sizeof kAnyName - 1 == sizeof status.ncb_callname);
  std::memcpy(status.ncb_callname, kAnyName, sizeof status.ncb_callname);
  status.ncb_buffer = block.Bytes();
  status.ncb_length = static_cast<WORD>(block.Size());
  ::Netbios(&status);
  const std::size_t reported = std::min<std::size_t>(status.ncb_length, block.Size());
  return std::vector<std::uint8_t>(block.Bytes(), block.Bytes() + reported);
}

std::wstring SystemHardwareSerialSources::DiskSerial() { return HDSN().GetSerialNumber(); }

std::wstring GetMACAddr() {
  const qb::win::ComApartment com;
  SystemWmiMonikers wmi;
  SystemHardwareSerialSources sources;
  return GetMACAddr(wmi, sources);
}

std::wstring GetMACAddrNetbios() {
  SystemHardwareSerialSources sources;
  return GetMACAddrNetbios(sources);
}

}  // namespace qb::portable
