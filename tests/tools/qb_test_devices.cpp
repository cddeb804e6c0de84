// Arranges test devices for the GUI and end-to-end tests:
//   qb_test_devices add <instance-suffix> <friendly name> <hwid1,hwid2,...> [driver-key] [infpath]
//   qb_test_devices remove <instance-suffix>
//   qb_test_devices bulk <prefix> <count> [infpath]
//       adds count devices ROOT\QBTEST\<prefix>00000, <prefix>00001, ... in one process, each
//       as `add` makes one, with a driver key below a class of the tool's own; prints how long
//       it took (about 1 to 2 ms a device under Wine)
//   qb_test_devices bulk-remove <prefix>
//       removes every ROOT\QBTEST\<prefix>NNNNN device and its driver key; prints how many
//       and how long it took (Wine's SetupDiRemoveDevice takes about 20 ms a device)
//   qb_test_devices count
//       prints how many devices SetupAPI lists as present (those a scan takes an inventory of)
//   qb_test_devices values <driver-key> <type> <DriverVersion> <DriverDate> <ProviderName>
//                          <InfPath> <MatchingDeviceID>
//       (re)writes the five driver values, each of the registry type given by its name
//       (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY, REG_NONE,
//       REG_DWORD_BIG_ENDIAN); each data argument is read as ValueData says
// add, remove and values print nothing on success; every command prints an error text and
// exits with code 1 on failure.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/tools/test_device_win.h"

namespace {

constexpr const char* kControlSet = "CurrentControlSet";

std::vector<std::string> SplitCommaList(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) items.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

void WriteDriverValues(const std::string& driverKey, const std::string& infPath,
                       const std::string& matchingId) {
  qb::win::RegKey key = qb::test::CreateDriverKey(kControlSet, driverKey);
  qb::test::SetStringValue(key.get(), "DriverVersion", "1.2.3.4");
  qb::test::SetStringValue(key.get(), "DriverDate", "1-15-2024");
  qb::test::SetStringValue(key.get(), "ProviderName", "Quillborne Test");
  qb::test::SetStringValue(key.get(), "InfPath", infPath);
  qb::test::SetStringValue(key.get(), "MatchingDeviceID", matchingId);
}

// Registers the device and, when it has a driver key, writes the key's five values.
void AddWithDriver(const qb::test::TestDevice& device, const std::string& infPath) {
  qb::test::AddTestDevice(device);
  if (device.driver_key.empty()) return;
  try {
    WriteDriverValues(device.driver_key, infPath, device.hardware_ids.front());
  } catch (...) {  // leave nothing half made behind
    qb::test::RemoveTestDevice(device.instance_suffix);
    qb::test::RemoveDriverKey(kControlSet, device.driver_key);
    throw;
  }
}

void Add(int argc, char** argv) {
  qb::test::TestDevice device;
  device.instance_suffix = argv[2];
  device.friendly_name = argv[3];
  device.hardware_ids = SplitCommaList(argv[4]);
  if (device.hardware_ids.empty()) throw std::runtime_error("no hardware id given");
  if (argc > 5) device.driver_key = argv[5];
  AddWithDriver(device, argc > 6 ? argv[6] : "qbtest.inf");
}

struct NamedType {
  const char* name;
  DWORD type;
};

constexpr NamedType kTypes[] = {
    {"REG_SZ", REG_SZ},
    {"REG_EXPAND_SZ", REG_EXPAND_SZ},
    {"REG_MULTI_SZ", REG_MULTI_SZ},
    {"REG_DWORD", REG_DWORD},
    {"REG_QWORD", REG_QWORD},
    {"REG_BINARY", REG_BINARY},
    {"REG_NONE", REG_NONE},
    {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN},
};

DWORD TypeNamed(const std::string& name) {
  for (const NamedType& known : kTypes)
    if (name == known.name) return known.type;
  throw std::runtime_error("unknown registry type " + name);
}

std::uint64_t Number(const std::string& text) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0') throw std::runtime_error("not a number: " + text);
  return value;
}

std::string HexBytes(const std::string& list) {
  std::string bytes;
  for (const std::string& item : SplitCommaList(list))
    bytes += static_cast<char>(Number("0x" + item) & 0xFF);
  return bytes;
}

std::string LittleEndian(std::uint64_t value, int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// The bytes of one value:
//   "hex:41,00,42"   exactly these bytes, for any type ("hex:" alone: a value of no bytes)
//   "long:N:unit"    unit repeated to N characters, then a terminating zero
//   otherwise        REG_SZ, REG_EXPAND_SZ: the text and its zero; REG_MULTI_SZ: the items
//                    between "|" each with its zero, then the list's zero; REG_DWORD,
//                    REG_DWORD_BIG_ENDIAN, REG_QWORD: a number (decimal or 0x...) in 4, 4
//                    (most significant byte first) or 8 bytes; REG_BINARY, REG_NONE: the
//                    text's bytes without a zero
std::string ValueData(DWORD type, const std::string& text) {
  if (text.rfind("hex:", 0) == 0) return HexBytes(text.substr(4));
  if (text.rfind("long:", 0) == 0) {
    const std::size_t colon = text.find(':', 5);
    if (colon == std::string::npos || colon + 1 == text.size())
      throw std::runtime_error("want long:N:unit, got " + text);
    const std::size_t length = static_cast<std::size_t>(Number(text.substr(5, colon - 5)));
    const std::string unit = text.substr(colon + 1);
    std::string repeated;
    while (repeated.size() < length) repeated += unit;
    repeated.resize(length);
    return repeated + '\0';
  }
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: return text + '\0';
    case REG_MULTI_SZ: {
      std::string list;
      std::size_t start = 0;
      for (std::size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
        list += text.substr(start, bar - start) + '\0';
      return list + text.substr(start) + '\0' + '\0';
    }
    case REG_DWORD: return LittleEndian(Number(text), 4);
    case REG_QWORD: return LittleEndian(Number(text), 8);
    case REG_DWORD_BIG_ENDIAN: {
      std::string bytes = LittleEndian(Number(text), 4);
      std::reverse(bytes.begin(), bytes.end());
      return bytes;
    }
    default: return text;
  }
}

void WriteTypedValues(char** argv) {
  const std::string driverKey = argv[2];
  if (driverKey.empty()) throw std::runtime_error("no driver key given");
  const DWORD type = TypeNamed(argv[3]);
  const char* const names[] = {"DriverVersion", "DriverDate", "ProviderName", "InfPath",
                               "MatchingDeviceID"};
  qb::win::RegKey key = qb::test::CreateDriverKey(kControlSet, driverKey);
  for (int i = 0; i < 5; ++i) {
    const std::string data = ValueData(type, argv[4 + i]);
    qb::test::SetValue(key.get(), names[i], type, data);
  }
}

void Remove(const std::string& suffix) {
  const std::string driverKey = qb::test::TestDeviceDriverKey(suffix);
  qb::test::RemoveTestDevice(suffix);
  qb::test::RemoveDriverKey(kControlSet, driverKey);
}

// --- many devices at once, for benchmarks ----------------------------------------------------

// The class of the bulk devices' driver keys: none of Wine's own devices uses it, so the keys
// never meet a real driver key.
constexpr const char* kBulkDriverClass = "{51e0b7a4-6c2d-4e8f-9a31-7b5c0d2e4f68}";
constexpr int kBulkDigits = 5;
constexpr int kBulkMaxCount = 99999;

std::string BulkSuffix(const std::string& prefix, int index) {
  char digits[kBulkDigits + 1];
  std::snprintf(digits, sizeof digits, "%0*d", kBulkDigits, index);
  return prefix + digits;
}

void CheckBulkPrefix(const std::string& prefix) {
  if (prefix.find_first_of("\\/ ") != std::string::npos)
    throw std::runtime_error("the prefix may hold no backslash, slash or space: " + prefix);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void AddBulk(const std::string& prefix, const std::string& countText, const std::string& infPath) {
  CheckBulkPrefix(prefix);
  const std::uint64_t count = Number(countText);
  if (count < 1 || count > kBulkMaxCount)
    throw std::runtime_error("count must be 1 to 99999, got " + countText);
  const auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < static_cast<int>(count); ++i) {
    qb::test::TestDevice device;
    device.instance_suffix = BulkSuffix(prefix, i);
    device.friendly_name = "Quillborne Bulk Device " + device.instance_suffix;
    device.hardware_ids = {"ROOT\\QBBULK_" + device.instance_suffix};
    device.driver_key = std::string(kBulkDriverClass) + "\\" + device.instance_suffix;
    try {
      AddWithDriver(device, infPath);
    } catch (const std::exception& error) {
      throw std::runtime_error(std::to_string(i) + " of " + countText + " devices made, then " +
                               error.what());
    }
  }
  const double seconds = SecondsSince(started);
  std::printf("added %d devices in %.1f s (%.2f ms a device)\n", static_cast<int>(count), seconds,
              1000.0 * seconds / static_cast<double>(count));
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Whether the instance id is ROOT\QBTEST\<prefix>NNNNN (the prefix in any case).
bool IsBulkDevice(const std::string& instanceId, const std::string& prefix) {
  const std::string wanted = Upper(qb::test::TestDeviceInstanceId(prefix));
  const std::string id = Upper(instanceId);
  return id.size() == wanted.size() + kBulkDigits && id.compare(0, wanted.size(), wanted) == 0 &&
         id.find_first_not_of("0123456789", wanted.size()) == std::string::npos;
}

// Removes every registered device ROOT\QBTEST\<prefix>NNNNN, present or not, and its driver
// key, all through one device list (a list per device takes about twice as long under Wine).
void RemoveBulk(const std::string& prefix) {
  CheckBulkPrefix(prefix);
  const auto started = std::chrono::steady_clock::now();
  qb::test::detail::DeviceList list(
      ::SetupDiGetClassDevsA(nullptr, "ROOT", nullptr, DIGCF_ALLCLASSES));
  if (!list) qb::win::ThrowLastError("SetupDiGetClassDevsA ROOT");
  int removed = 0;
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  for (DWORD i = 0; ::SetupDiEnumDeviceInfo(list.get(), i, &device); ++i) {
    char id[512] = {};
    if (!::SetupDiGetDeviceInstanceIdA(list.get(), &device, id, sizeof id - 1, nullptr) ||
        !IsBulkDevice(id, prefix))
      continue;
    char driverKey[512] = {};
    if (!::SetupDiGetDeviceRegistryPropertyA(list.get(), &device, SPDRP_DRIVER, nullptr,
                                             reinterpret_cast<BYTE*>(driverKey),
                                             sizeof driverKey - 1, nullptr))
      driverKey[0] = '\0';
    if (!::SetupDiRemoveDevice(list.get(), &device))
      qb::win::ThrowLastError(std::string("SetupDiRemoveDevice ") + id);
    qb::test::RemoveDriverKey(kControlSet, driverKey);
    ++removed;
  }
  std::printf("removed %d devices in %.1f s\n", removed, SecondsSince(started));
}

// Present devices of every class, as the scans list them.
int CountPresentDevices() {
  qb::test::detail::DeviceList list(
      ::SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_PRESENT | DIGCF_ALLCLASSES));
  if (!list) qb::win::ThrowLastError("SetupDiGetClassDevsA");
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  DWORD count = 0;
  while (::SetupDiEnumDeviceInfo(list.get(), count, &device)) ++count;
  return static_cast<int>(count);
}

int Usage() {
  std::fputs(
      "usage: qb_test_devices add <instance-suffix> <friendly name> <hwid1,hwid2,...> "
      "[driver-key] [infpath]\n"
      "       qb_test_devices remove <instance-suffix>\n"
      "       qb_test_devices bulk <prefix> <count> [infpath]\n"
      "       qb_test_devices bulk-remove <prefix>\n"
      "       qb_test_devices count\n"
      "       qb_test_devices values <driver-key> <type> <DriverVersion> <DriverDate> "
      "<ProviderName> <InfPath> <MatchingDeviceID>\n",
      stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    if (command == "add" && argc >= 5 && argc <= 7) {
      Add(argc, argv);
    } else if (command == "remove" && argc == 3) {
      Remove(argv[2]);
    } else if (command == "bulk" && (argc == 4 || argc == 5)) {
      AddBulk(argv[2], argv[3], argc > 4 ? argv[4] : "qbtest.inf");
    } else if (command == "bulk-remove" && argc == 3) {
      RemoveBulk(argv[2]);
    } else if (command == "count" && argc == 2) {
      std::printf("%d\n", CountPresentDevices());
    } else if (command == "values" && argc == 9) {
      WriteTypedValues(argv);
    } else {
      return Usage();
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qb_test_devices %s: %s\n", command.c_str(), error.what());
    return 1;
  }
  return 0;
}
