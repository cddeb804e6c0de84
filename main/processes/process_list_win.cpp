#include "main/processes/process_list_win.h"

#include <windows.h>

#include "main/processes/process_list.h"
#include "main/processes/version_strings_win.h"
#include "main/support/file_md5_win.h"
#include "shared/win/com_win.h"
#include "shared/win/wmi_win.h"

namespace qb::main {
namespace {

constexpr long kWbemNotFound = static_cast<long>(0x80041002);

// Some WMI providers (Wine's among them) lack ExecutablePath altogether; such a process is
// treated like one whose path is Null, i.e. it is left out.
std::optional<std::string> ExecutablePath(const qb::win::WmiObject& object) {
  try {
    return object.Text(L"ExecutablePath");
  } catch (const qb::win::WmiError& error) {
    if (error.HResult() == kWbemNotFound) return std::nullopt;
    throw;
  }
}

ProcessEntry ReadProcess(const qb::win::WmiObject& object) {
  ProcessEntry process;
  process.ExecutablePath = ExecutablePath(object);
  if (process.ExecutablePath) {
    process.ProcessId = object.Text(L"ProcessId").value_or("");
    process.Name = object.Text(L"Name").value_or("");
  }
  return process;
}

void ForEachWmiProcess(const std::function<void(const ProcessEntry&)>& visit) {
  qb::win::ForEachWmiObject(
      L"localhost", L"root\\CIMV2",
      L"SELECT Name,ExecutablePath, ProcessId,CommandLine,OSName,ThreadCount,Description "
      L"FROM Win32_Process",
      32 /* wbemFlagForwardOnly */,
      [&](const qb::win::WmiObject& object) { visit(ReadProcess(object)); });
}

}  // namespace

std::string GetProcessInventory() {
  const qb::win::ComApartment com;
  return BuildProcessInventoryText(ForEachWmiProcess,
                                   {GetFileSizeByName, GetFileMD5, ReadVersionStrings});
}

}  // namespace qb::main
