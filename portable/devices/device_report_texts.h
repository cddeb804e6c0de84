#pragma once
// The texts of the device report: list form, device ID, the record and the trace lines.
#include <cstdint>
#include <string>
#include <vector>

namespace qb::portable {

// The name of a device that has neither friendly name nor description.
extern const wchar_t kUnknownDeviceName[];
// The trace line before each device: 51 equals signs.
extern const wchar_t kTraceSeparator[];

// What the report keeps of one device.
struct DeviceFields {
  std::wstring name;
  std::wstring driver_version;
  std::wstring provider;
  std::wstring driver_date;
  std::wstring device_id;  // as cut from the hardware-ID list, not trimmed
  std::wstring driver_key;
  std::wstring class_name;
  std::wstring inf_name;
  std::wstring hardware_ids;    // list form
  std::wstring compatible_ids;  // list form
  std::wstring matching_device_id;
  std::int64_t problem = 0;
};

// Blanks (spaces) removed at both ends; other white space stays.
std::wstring TrimBlanks(const std::wstring& text);

// A multi-string as read, every NUL replaced by ",": "A\0B\0" gives "A,B,".
std::wstring ListForm(const std::wstring& multiString);

// The list up to and including its first comma; "" when it has none.
std::wstring DeviceIdFromList(const std::wstring& hardwareIdList);

// Appends CR LF, "driver_<number>=" and the twelve fields joined by "[;]" to the report.
void AppendReportRecord(std::wstring& report, std::uint64_t number, const DeviceFields& device);

// The ten labelled trace lines of a reported device, "HWID: " to "ErrorCode:".
std::vector<std::wstring> DeviceTraceLines(const DeviceFields& device);

}  // namespace qb::portable
