// Arranges test devices for the GUI and end-to-end tests:
//   qb_test_devices add <instance-suffix> <friendly name> <hwid1,hwid2,...> [driver-key] [infpath]
//   qb_test_devices remove <instance-suffix>
//   qb_test_devices values <driver-key> <type> <DriverVersion> <DriverDate> <ProviderName>
//                          <InfPath> <MatchingDeviceID>
//       (re)writes the five driver values, each of the registry type given by its name
//       (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY, REG_NONE,
//       REG_DWORD_BIG_ENDIAN); each data argument is read as ValueData says
// Prints nothing on success; an error text and exit code 1 on failure.
#include <algorithm>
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

void Add(int argc, char** argv) {
  qb::test::TestDevice device;
  device.instanceSuffix = argv[2];
  device.friendlyName = argv[3];
  device.hardwareIds = SplitCommaList(argv[4]);
  if (device.hardwareIds.empty()) throw std::runtime_error("no hardware id given");
  if (argc > 5) device.driverKey = argv[5];
  const std::string infPath = argc > 6 ? argv[6] : "qbtest.inf";
  qb::test::AddTestDevice(device);
  if (device.driverKey.empty()) return;
  try {
    WriteDriverValues(device.driverKey, infPath, device.hardwareIds.front());
  } catch (...) {  // leave nothing half made behind
    qb::test::RemoveTestDevice(device.instanceSuffix);
    qb::test::RemoveDriverKey(kControlSet, device.driverKey);
    throw;
  }
}

struct NamedType {
  const char* name;
  DWORD type;
};

constexpr NamedType kTypes[] = {
    {"REG_SZ", REG_SZ},         {"REG_EXPAND_SZ", REG_EXPAND_SZ},
    {"REG_MULTI_SZ", REG_MULTI_SZ}, {"REG_DWORD", REG_DWORD},
    {"REG_QWORD", REG_QWORD},   {"REG_BINARY", REG_BINARY},
    {"REG_NONE", REG_NONE},     {"REG_DWORD_BIG_ENDIAN", REG_DWORD_BIG_ENDIAN},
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

int Usage() {
  std::fputs(
      "usage: qb_test_devices add <instance-suffix> <friendly name> <hwid1,hwid2,...> "
      "[driver-key] [infpath]\n"
      "       qb_test_devices remove <instance-suffix>\n"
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
