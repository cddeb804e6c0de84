#include "portable/pcinfo/hardware_id_win.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <winioctl.h>
#include <ntdddisk.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "pcinfo_progress.h"
#include "portable/pcinfo/hardware_id.h"
#include "portable/pcinfo/hdsn.h"
#include "portable/pcinfo/hdsn_win.h"
#include "portable/pcinfo/mac_address_win.h"
#include "portable/pcinfo/wmi_source_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/com_win.h"
#include "shared/win/handles_win.h"
#include "shared/win/wmi_win.h"

namespace {

using qb::portable::test::pcinfo::RecordingProgress;

const std::regex kMacText("[0-9A-F]{2}(-[0-9A-F]{2}){5}");
constexpr char kZeroMac[] = "00-00-00-00-00-00";
constexpr wchar_t kAdapterQuery[] =
    L"Select * from Win32_NetworkAdapterConfiguration Where IPEnabled = True";

std::string MacOf(const BYTE* address) {
  char text[18];
  std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1],
                address[2], address[3], address[4], address[5]);
  return text;
}

// The six-byte addresses of this computer's adapters, as the IP helper lists them.
std::set<std::string> AdapterAddresses() {
  using GetAdaptersAddressesFunction =
      ULONG(WINAPI*)(ULONG, ULONG, void*, IP_ADAPTER_ADDRESSES*, ULONG*);
  const qb::win::Module iphlpapi(::LoadLibraryA("iphlpapi.dll"));
  std::set<std::string> addresses;
  if (!iphlpapi) return addresses;
  const auto get = reinterpret_cast<GetAdaptersAddressesFunction>(
      reinterpret_cast<void*>(::GetProcAddress(iphlpapi.get(), "GetAdaptersAddresses")));
  if (!get) return addresses;
  ULONG size = 0;
  get(AF_UNSPEC, 0, nullptr, nullptr, &size);
  std::vector<std::uint8_t> buffer(size);
  auto* list = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data());
  if (size == 0 || get(AF_UNSPEC, 0, nullptr, list, &size) != ERROR_SUCCESS) return addresses;
  for (auto* adapter = list; adapter; adapter = adapter->Next)
    if (adapter->PhysicalAddressLength == 6) addresses.insert(MacOf(adapter->PhysicalAddress));
  return addresses;
}

// MACAddress of the first IP-enabled adapter, read by this test through the WMI locator.
std::optional<std::string> FirstWmiAdapterMac() {
  std::optional<std::string> first;
  bool seen = false;
  qb::win::ForEachWmiObject(L"", L"root\\cimv2", kAdapterQuery, 0,
                            [&](const qb::win::WmiObject& o) {
                              if (!seen) first = o.Text(L"MACAddress");
                              seen = true;
                            });
  return first;
}

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c == ':') c = '-';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool BangMonikerBinds() {
  qb::portable::SystemWmiMonikers wmi;
  return wmi.Open(L"winmgmts:!\\\\.\\root\\cimv2") != nullptr;
}

// Wine rejects the moniker "winmgmts:!\\.\root\cimv2" (an empty security part); this passes
// the same namespace without it, so the WMI step can be run here as on Windows.
class WithoutEmptySecurityPart : public qb::portable::WmiMonikers {
 public:
  std::unique_ptr<qb::portable::WmiServices> Open(const std::wstring& moniker) override {
    std::wstring bound = moniker;
    if (bound.rfind(L"winmgmts:!", 0) == 0) bound.erase(9, 1);
    return wmi_.Open(bound);
  }

 private:
  qb::portable::SystemWmiMonikers wmi_;
};

// A WMI that binds no moniker, as on a system without WMI.
class NoWmi : public qb::portable::WmiMonikers {
 public:
  std::unique_ptr<qb::portable::WmiServices> Open(const std::wstring&) override { return nullptr; }
};

// This system's disk, with NetBIOS giving no adapter status (as when the block cannot be had).
class DiskOnlySources : public qb::portable::HardwareSerialSources {
 public:
  std::optional<std::vector<std::uint8_t>> NetbiosAdapterStatus() override { return std::nullopt; }
  std::wstring DiskSerial() override { return system_.DiskSerial(); }

 private:
  qb::portable::SystemHardwareSerialSources system_;
};

// Whether the '!' moniker binds and WMI's first IP-enabled adapter has an address: the MAC
// then comes from WMI, else from NetBIOS.
bool WmiGivesTheMac() {
  const auto first = FirstWmiAdapterMac();
  return BangMonikerBinds() && first && !first->empty();
}

class HardwareSerialHere : public ::testing::Test {
 protected:
  // What each source gives here, for the log of a test run.
  static void PrintSources() {
    std::cout << "GetMACAddr=" << qb::win::ToAnsi(qb::portable::GetMACAddr())
              << "\nGetMACAddrNetbios=" << qb::win::ToAnsi(qb::portable::GetMACAddrNetbios())
              << "\nHDSN.GetSerialNumber="
              << qb::win::ToAnsi(qb::portable::HDSN().GetSerialNumber())
              << "\nmoniker with '!' binds: " << BangMonikerBinds() << "\n";
  }

  // The MAC text GetMACAddr gives here; "" when it gives none or all zeros.
  static std::string MacHere() {
    const std::string mac = qb::win::ToAnsi(qb::portable::GetMACAddr());
    return mac == kZeroMac ? "" : mac;
  }

 private:
  qb::win::ComApartment com_;
};

TEST_F(HardwareSerialHere, IsTheMacTextOfAnAdapterOfThisComputerWhenItHasOne) {
  PrintSources();
  const std::string mac = MacHere();
  if (mac.empty()) GTEST_SKIP() << "no MAC address here: the serial comes from the disk";
  RecordingProgress progress;
  const std::string serial = qb::win::ToAnsi(qb::portable::GetHWSerial(progress));
  EXPECT_EQ(progress.logs, (std::vector<std::wstring>{L"GetHWSerial", L"GetHWSerial DONE"}));
  EXPECT_TRUE(std::regex_match(serial, kMacText)) << serial;
  EXPECT_EQ(serial, mac);
  EXPECT_EQ(AdapterAddresses().count(serial), 1u) << serial << " is no adapter of this computer";
}

TEST_F(HardwareSerialHere, IsTheDiskSerialElse123456WhenThereIsNoMac) {
  PrintSources();
  if (!MacHere().empty()) GTEST_SKIP() << "this computer has a MAC address: the serial is that";
  RecordingProgress progress;
  const std::string serial = qb::win::ToAnsi(qb::portable::GetHWSerial(progress));
  EXPECT_EQ(progress.logs, (std::vector<std::wstring>{L"GetHWSerial", L"GetHWSerial DONE"}));
  const std::string disk = qb::win::ToAnsi(qb::portable::HDSN().GetSerialNumber());
  EXPECT_EQ(serial, disk.empty() ? "123456" : disk);
}

// The disk step itself, arranged also where an adapter has a MAC: with neither WMI nor NetBIOS
// giving one, the serial is drive 0's, or "123456" when the drive tells none.
TEST_F(HardwareSerialHere, WithoutAMacFromWmiOrNetbiosIsTheDiskSerialElse123456) {
  NoWmi wmi;
  DiskOnlySources sources;
  RecordingProgress progress;
  const std::string serial = qb::win::ToAnsi(qb::portable::GetHWSerial(wmi, sources, progress));
  const std::string disk = qb::win::ToAnsi(qb::portable::HDSN().GetSerialNumber());
  EXPECT_EQ(serial, disk.empty() ? "123456" : disk);
}

TEST_F(HardwareSerialHere, MacAddressIsWmisFirstAdapterWhenWmiGivesOne) {
  if (!WmiGivesTheMac())
    GTEST_SKIP() << "the moniker \"winmgmts:!\\\\.\\root\\cimv2\" does not bind here (Wine), or "
                    "WMI lists no IP-enabled adapter with an address: the MAC comes from NetBIOS";
  EXPECT_EQ(qb::win::ToAnsi(qb::portable::GetMACAddr()), Upper(*FirstWmiAdapterMac()));
}

TEST_F(HardwareSerialHere, MacAddressIsNetbiosWhenWmiGivesNone) {
  if (WmiGivesTheMac()) GTEST_SKIP() << "WMI gives the first adapter's MAC address here";
  EXPECT_EQ(qb::win::ToAnsi(qb::portable::GetMACAddr()),
            qb::win::ToAnsi(qb::portable::GetMACAddrNetbios()));
}

// The WMI step itself, here where Wine lists lower-case addresses: the first adapter's, in
// upper case; NetBIOS and the disk are not asked.
TEST_F(HardwareSerialHere, WmiAddressIsTheFirstAdaptersInUpperCase) {
  const auto first = FirstWmiAdapterMac();
  if (!first || first->empty()) GTEST_SKIP() << "WMI lists no IP-enabled adapter with an address";
  WithoutEmptySecurityPart wmi;
  qb::portable::SystemHardwareSerialSources sources;
  RecordingProgress progress;
  const std::string serial = qb::win::ToAnsi(qb::portable::GetHWSerial(wmi, sources, progress));
  EXPECT_EQ(serial, Upper(*first));
  EXPECT_TRUE(std::regex_match(serial, kMacText)) << serial;
  EXPECT_EQ(AdapterAddresses().count(serial), 1u) << serial;
}

TEST(NetbiosHere, AddressIsOneOfThisComputersAdapters) {
  const std::string mac = qb::win::ToAnsi(qb::portable::GetMACAddrNetbios());
  ASSERT_TRUE(std::regex_match(mac, kMacText)) << mac;
  if (mac == kZeroMac) GTEST_SKIP() << "LAN adapter 0 gives no NetBIOS status here";
  EXPECT_EQ(AdapterAddresses().count(mac), 1u) << mac;
}

// Process heap bytes in use, from a walk of the heap.
std::size_t HeapBytesInUse() {
  const HANDLE heap = ::GetProcessHeap();
  std::size_t used = 0;
  ::HeapLock(heap);
  PROCESS_HEAP_ENTRY entry{};
  while (::HeapWalk(heap, &entry))
    if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
  ::HeapUnlock(heap);
  return used;
}

TEST(NetbiosHere, StatusBlockIsHandedBack) {
  qb::portable::GetMACAddrNetbios();  // the first call may set up NetBIOS for good
  const std::size_t before = HeapBytesInUse();
  ASSERT_GT(before, 0u) << "the heap cannot be walked here";
  for (int i = 0; i < 200; ++i) qb::portable::GetMACAddrNetbios();
  const std::size_t after = HeapBytesInUse();
  EXPECT_LT(after, before + 20 * qb::portable::kAdapterStatusBlockSize)
      << before << " -> " << after;
}

// --- HDSN ---

TEST(HdsnHere, RequestIsTheWindowsStructure) {
  for (const BYTE drive : {0, 1}) {
    SENDCMDINPARAMS in;
    std::memset(&in, 0, sizeof in);
    in.cBufferSize = IDENTIFY_BUFFER_SIZE;
    in.irDriveRegs.bSectorCountReg = 1;
    in.irDriveRegs.bSectorNumberReg = 1;
    in.irDriveRegs.bDriveHeadReg = drive & 1 ? 0xB0 : 0xA0;
    in.irDriveRegs.bCommandReg = ID_CMD;
    in.bDriveNumber = drive;
    const qb::portable::SmartRequest request = qb::portable::SmartIdentifyRequest(drive);
    ASSERT_EQ(sizeof in - 1, request.size());
    EXPECT_EQ(std::memcmp(&in, request.data(), request.size()), 0) << "drive " << int(drive);
  }
  EXPECT_EQ(sizeof(SENDCMDOUTPARAMS) - 1 + IDENTIFY_BUFFER_SIZE, qb::portable::kSmartAnswerSize);
}

// Drive 0's answer to IDENTIFY DEVICE, asked by this test itself; nullopt when it gives none.
std::optional<std::vector<BYTE>> DriveZeroIdentifyAnswer() {
  const qb::win::FileHandle disk(
      ::CreateFileA("\\\\.\\PhysicalDrive0", GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!disk) return std::nullopt;
  SENDCMDINPARAMS in;
  std::memset(&in, 0, sizeof in);
  in.cBufferSize = IDENTIFY_BUFFER_SIZE;
  in.irDriveRegs.bSectorCountReg = 1;
  in.irDriveRegs.bSectorNumberReg = 1;
  in.irDriveRegs.bDriveHeadReg = 0xA0;
  in.irDriveRegs.bCommandReg = ID_CMD;
  std::vector<BYTE> out(sizeof(SENDCMDOUTPARAMS) - 1 + IDENTIFY_BUFFER_SIZE, 0);
  DWORD returned = 0;
  if (!::DeviceIoControl(disk.get(), SMART_RCV_DRIVE_DATA, &in, sizeof in - 1, out.data(),
                         static_cast<DWORD>(out.size()), &returned, nullptr) ||
      returned == 0)
    return std::nullopt;
  out.resize(returned);
  return out;
}

// ATA's serial number: identify words 10 to 19, each word's high byte first, up to a zero byte,
// without the blanks that pad it.
std::string AtaSerial(const std::vector<BYTE>& answer) {
  const std::size_t data = offsetof(SENDCMDOUTPARAMS, bBuffer);
  std::string serial;
  for (std::size_t at = data + 20; at < data + 40 && at + 1 < answer.size(); at += 2) {
    if (answer[at + 1] == 0) break;
    serial += static_cast<char>(answer[at + 1]);
    if (answer[at] == 0) break;
    serial += static_cast<char>(answer[at]);
  }
  serial.erase(0, serial.find_first_not_of(' '));
  serial.erase(serial.find_last_not_of(' ') + 1);
  return serial;
}

TEST(HdsnHere, PlatformAndSerialOfDriveZero) {
  const qb::portable::HDSN hdsn;
  EXPECT_EQ(hdsn.Platform(), L"WNT");
  EXPECT_EQ(hdsn.CurrentDrive(), 0u);
  const std::wstring serial = hdsn.GetSerialNumber();
  EXPECT_LE(serial.size(), 20u);
  if (!serial.empty()) {
    EXPECT_NE(serial.front(), L' ');
    EXPECT_NE(serial.back(), L' ');
  }
}

TEST(HdsnHere, SerialIsEmptyWhenDriveZeroGivesNoSmartAnswer) {
  if (DriveZeroIdentifyAnswer()) GTEST_SKIP() << "drive 0 answers IDENTIFY DEVICE here";
  EXPECT_EQ(qb::portable::HDSN().GetSerialNumber(), L"");
}

TEST(HdsnHere, SerialIsTheOneDriveZeroIdentifiesItselfWith) {
  const auto answer = DriveZeroIdentifyAnswer();
  if (!answer) GTEST_SKIP() << "drive 0 gives no SMART answer here (Wine answers none)";
  EXPECT_EQ(qb::win::ToAnsi(qb::portable::HDSN().GetSerialNumber()), AtaSerial(*answer));
}

// The value the next kernel handle gets: the lowest free slot, so a handle left open shows
// as a change.
std::uintptr_t NextHandleValue() {
  const HANDLE event = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  ::CloseHandle(event);
  return reinterpret_cast<std::uintptr_t>(event);
}

TEST(HdsnHere, DriveHandleIsClosed) {
  const qb::portable::HDSN hdsn;
  hdsn.GetSerialNumber();
  const std::uintptr_t before = NextHandleValue();
  for (int i = 0; i < 5; ++i) hdsn.GetSerialNumber();
  EXPECT_EQ(NextHandleValue(), before);
}

}  // namespace
