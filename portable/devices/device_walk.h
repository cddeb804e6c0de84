#pragma once
// What the device report reads from the system, as plain values: the present devices with
// their setup-API properties and node status, and the values of their driver keys. The
// Win32 source (device_walk_win.h) makes the system calls; tests pass a fake.
#include <cstdint>
#include <memory>
#include <string>

namespace qb::portable {

// Setup-API property codes (SPDRP_*) the report reads.
enum DevicePropertyCode : std::uint32_t {
  kPropertyDeviceDesc = 0,
  kPropertyHardwareId = 1,
  kPropertyCompatibleIds = 2,
  kPropertyClass = 7,
  kPropertyClassGuid = 8,
  kPropertyDriver = 9,
  kPropertyFriendlyName = 12,
};

// Registry types of property data, and the system errors the property read tells apart.
constexpr std::uint32_t kRegSz = 1;
constexpr std::uint32_t kRegExpandSz = 2;
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegMultiSz = 7;
constexpr std::uint32_t kErrorInvalidData = 13;  // the device lacks the property
constexpr std::uint32_t kErrorInsufficientBuffer = 122;

// Node status result for a device that is gone (CR_NO_SUCH_DEVNODE) and the status bit of a
// device hidden from the device manager (DN_NO_SHOW_IN_DM).
constexpr std::uint32_t kCrNoSuchDevnode = 13;
constexpr std::uint32_t kDnNoShowInDm = 0x40000000;

// One property read (SetupDiGetDeviceRegistryPropertyA). Every field is preset before the
// call, so a call that writes nothing reports zeros.
struct PropertyReply {
  bool succeeded = false;
  std::uint32_t last_error = 0;     // the system's last error after a failed call
  std::uint32_t type = 0;           // registry type of the data
  std::uint32_t required_size = 0;  // bytes the data needs
  std::string bytes;                // on success: the data, no more than the call reported
};

// One node status query (CM_Get_DevNode_Status), outputs preset to 0.
struct NodeStatus {
  std::uint32_t result = 0;   // CR_* code of the call
  std::uint32_t status = 0;   // DN_* bits
  std::uint32_t problem = 0;  // CM_PROB_* number, 0 without a problem
};

// An open list of the present devices of every class. Destroying it closes the list.
class DeviceList {
 public:
  virtual ~DeviceList() = default;
  // Makes member `index` the current device; false when the enumeration ends there.
  virtual bool SelectDevice(std::uint32_t index) = 0;
  // Reads a property of the current device into a buffer of `bufferSize` bytes; size 0
  // passes no buffer (the size query).
  virtual PropertyReply ReadProperty(std::uint32_t code, std::uint32_t bufferSize) = 0;
  // The current device's node status.
  virtual NodeStatus QueryNodeStatus() = 0;
};

class DeviceSource {
 public:
  virtual ~DeviceSource() = default;
  // The list of present devices of every class; null when it cannot be opened.
  virtual std::unique_ptr<DeviceList> OpenPresentDevices() = 0;
  // A value below HKEY_LOCAL_MACHINE as text (numbers in decimal), "" when the key or the
  // value is missing.
  virtual std::wstring ReadMachineValue(const std::wstring& keyPath,
                                        const std::wstring& valueName) = 0;
  // Bytes in the system's ANSI code page as text.
  virtual std::wstring TextFromAnsi(const std::string& bytes) const = 0;
};

}  // namespace qb::portable
