#include "portable/devices/device_report_texts.h"

#include <algorithm>

namespace qb::portable {

const wchar_t kUnknownDeviceName[] = L"Unknown Device";
const wchar_t kTraceSeparator[] = L"===================================================";

namespace {

const wchar_t kFieldSeparator[] = L"[;]";

}  // namespace

std::wstring TrimBlanks(const std::wstring& text) {
  const std::size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  const std::size_t last = text.find_last_not_of(L' ');
  return text.substr(first, last - first + 1);
}

std::wstring ListForm(const std::wstring& multiString) {
  std::wstring list = multiString;
  std::replace(list.begin(), list.end(), L'\0', L',');
  return list;
}

std::wstring DeviceIdFromList(const std::wstring& hardwareIdList) {
  const std::size_t comma = hardwareIdList.find(L',');
  return comma == std::wstring::npos ? std::wstring() : hardwareIdList.substr(0, comma + 1);
}

void AppendReportRecord(std::wstring& report, std::uint64_t number, const DeviceFields& device) {
  const std::wstring* const fields[] = {
      &device.name, &device.driverVersion, &device.provider, &device.driverDate};
  report += L"\r\ndriver_";
  report += std::to_wstring(number);
  report += L"=";
  for (const std::wstring* field : fields) {
    report += *field;
    report += kFieldSeparator;
  }
  report += TrimBlanks(device.deviceId);
  report += kFieldSeparator;
  report += TrimBlanks(device.deviceId + L"\\" + device.driverKey);
  for (const std::wstring* field : {&device.className, &device.infName, &device.hardwareIds,
                                    &device.compatibleIds, &device.matchingDeviceId}) {
    report += kFieldSeparator;
    report += *field;
  }
  report += kFieldSeparator;
  report += std::to_wstring(device.problem);
}

std::vector<std::wstring> DeviceTraceLines(const DeviceFields& device) {
  return {
      L"HWID: " + TrimBlanks(device.hardwareIds),
      L"COMPATIBLEIDS: " + device.compatibleIds,
      L"sDeviceID: " + device.deviceId,
      L"sDriverVersion: " + device.driverVersion,
      L"sDriverDate: " + device.driverDate,
      L"sManufacturer: " + device.provider,
      L"sInfName: " + device.infName,
      L"sMatchingDeviceID: " + device.matchingDeviceId,
      L"sDeviceClass: " + device.className,
      L"ErrorCode:" + std::to_wstring(device.problem),
  };
}

}  // namespace qb::portable
