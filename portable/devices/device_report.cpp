#include "portable/devices/device_report.h"

#include <algorithm>
#include <utility>

namespace qb::portable {

const wchar_t kPropertyReadFailedText[] = L"Error while dermitting Regestryproperty";
const wchar_t kPropertyQueryFailedText[] = L"Error, can't get Regestryproperty";

namespace {

const wchar_t kCurrentClassKey[] = L"System\\CurrentControlSet\\Control\\Class\\";
const wchar_t kFallbackClassKey[] = L"System\\ControlSet002\\Control\\Class\\";

bool IsReadableType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegBinary || type == kRegMultiSz;
}

// Driver keys are a GUID and digits: ASCII letters are all there is to upper-case.
std::wstring UpperCase(std::wstring text) {
  for (wchar_t& c : text)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  return text;
}

}  // namespace

DeviceManagerApi::DeviceManagerApi(DeviceSource& source, ScanProgress& progress,
                                   MessageBoxFn messageBox)
    : source_(source), progress_(progress), message_box_(std::move(messageBox)) {}

std::wstring DeviceManagerApi::GetDriverReport() {
  std::unique_ptr<DeviceList> list = source_.OpenPresentDevices();
  if (!list) return {};
  std::wstring report;
  std::uint64_t reported = 0;
  bool anyInf = false;
  for (std::uint32_t index = 0; list->SelectDevice(index); ++index) {
    DeviceFields device;
    if (!ReadDevice(*list, device)) continue;
    AppendReportRecord(report, ++reported, device);
    if (!device.inf_name.empty()) anyInf = true;
  }
  progress_.WriteLog(L"Finishing getting drivers");
  list.reset();
  progress_.WriteLog(L"DONE WITH DRIVER");
  return anyInf ? report : std::wstring();
}

bool DeviceManagerApi::ReadDevice(DeviceList& list, DeviceFields& device) {
  const std::wstring classGuid = GetDeviceRegistryProperty(list, kPropertyClassGuid);
  device.name = GetDeviceRegistryProperty(list, kPropertyFriendlyName);
  device.driver_key = GetDeviceRegistryProperty(list, kPropertyDriver);
  if (device.name.empty()) device.name = GetDeviceRegistryProperty(list, kPropertyDeviceDesc);
  if (device.name.empty()) device.name = kUnknownDeviceName;
  progress_.SetStatus(device.name);
  progress_.WriteLog(device.name + L":" + classGuid);

  device.problem = GetDeviceProblemCode(list);
  progress_.WriteLog(L"DONE GetDeviceProblemCode");
  const bool hidden = IsDeviceHidden(list);
  if (hidden || device.problem == -1) return false;

  progress_.WriteLog(L"GetSetupRegSetting");
  device.compatible_ids = ListForm(GetDeviceRegistryProperty(list, kPropertyCompatibleIds));
  device.hardware_ids = ListForm(GetDeviceRegistryProperty(list, kPropertyHardwareId));
  device.device_id = DeviceIdFromList(device.hardware_ids);

  progress_.WriteLog(L"GetDriverPropertyFromRegistry");
  device.driver_version = GetDriverPropertyFromRegistry(device.driver_key, L"DriverVersion");
  device.driver_date = GetDriverPropertyFromRegistry(device.driver_key, L"DriverDate");
  device.provider = GetDriverPropertyFromRegistry(device.driver_key, L"ProviderName");
  device.inf_name = GetDriverPropertyFromRegistry(device.driver_key, L"InfPath");
  device.matching_device_id = GetDriverPropertyFromRegistry(device.driver_key, L"MatchingDeviceId");
  device.class_name = GetDeviceRegistryProperty(list, kPropertyClass);

  progress_.AppendTrace(kTraceSeparator);
  progress_.AppendTrace(device.name);
  if (device.hardware_ids.empty()) return false;
  for (const std::wstring& line : DeviceTraceLines(device)) progress_.AppendTrace(line);
  return true;
}

std::wstring DeviceManagerApi::GetDeviceRegistryProperty(DeviceList& list, std::uint32_t code) {
  const PropertyReply query = list.ReadProperty(code, 0);
  if (query.succeeded) return {};
  if (query.last_error == kErrorInsufficientBuffer && IsReadableType(query.type)) {
    if (query.required_size == 0) return {};  // nothing to read, not even the final NUL
    const PropertyReply value = list.ReadProperty(code, query.required_size);
    if (!value.succeeded) {
      message_box_(kPropertyReadFailedText);
      return {};
    }
    // Only what the call reported, and within the buffer; then without the final NUL.
    std::string bytes =
        value.bytes.substr(0, std::min<std::size_t>(value.bytes.size(), query.required_size));
    if (!bytes.empty()) bytes.pop_back();
    return source_.TextFromAnsi(bytes);
  }
  if (query.last_error == kErrorInvalidData) return {};
  message_box_(kPropertyQueryFailedText);
  return {};
}

std::int64_t DeviceManagerApi::GetDeviceProblemCode(DeviceList& list) {
  const NodeStatus node = list.QueryNodeStatus();
  return node.result == kCrNoSuchDevnode ? -1 : static_cast<std::int64_t>(node.problem);
}

bool DeviceManagerApi::IsDeviceHidden(DeviceList& list) {
  return (list.QueryNodeStatus().status & kDnNoShowInDm) != 0;
}

std::wstring DeviceManagerApi::GetDriverPropertyFromRegistry(const std::wstring& driverKey,
                                                             const std::wstring& valueName) {
  // Without a driver key the path would name the class key itself, whose values are no
  // driver's.
  if (driverKey.empty()) return {};
  const std::wstring key = UpperCase(driverKey);
  std::wstring value = source_.ReadMachineValue(kCurrentClassKey + key, valueName);
  if (value.empty()) value = source_.ReadMachineValue(kFallbackClassKey + key, valueName);
  return TrimBlanks(value);
}

}  // namespace qb::portable
