#include "portable/processes/process_source_win.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>

#include "portable/processes/set_privilege_win.h"
#include "portable/processes/version_strings_win.h"
#include "portable/support/file_md5_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/handles_win.h"

namespace qb::portable {
namespace {

constexpr DWORD kModuleCapacity = 1024;  // handles; only the first (the program file) is used
constexpr DWORD kNameCapacity = 260;     // characters of the name and path buffers

// The ANSI text a module-name call wrote, as long as it reported; nullopt when it failed.
template <typename Call>
std::optional<std::wstring> ModuleText(Call call) {
  char buffer[kNameCapacity] = {};
  const DWORD length = call(buffer, kNameCapacity);
  if (length == 0) return std::nullopt;
  return qb::win::FromAnsi(std::string(buffer, std::min(length, kNameCapacity)));
}

class SystemProcess : public OpenedProcess {
 public:
  explicit SystemProcess(qb::win::KernelHandle process) : process_(std::move(process)) {}

  std::optional<std::uint32_t> ListModules() override {
    HMODULE modules[kModuleCapacity] = {};
    DWORD needed = 0;
    if (!::EnumProcessModules(process_.get(), modules, sizeof modules, &needed))
      return std::nullopt;
    // The handles listed are those that fitted; the count is of all the process has.
    first_module_ = needed >= sizeof(HMODULE) ? modules[0] : nullptr;
    return static_cast<std::uint32_t>(needed / sizeof(HMODULE));
  }

  std::optional<std::uint64_t> WorkingSetSize() override {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!::GetProcessMemoryInfo(process_.get(), &counters, sizeof counters)) return std::nullopt;
    return static_cast<std::uint64_t>(counters.WorkingSetSize);
  }

  std::optional<std::wstring> FirstModuleBaseName() override {
    return ModuleText([this](char* buffer, DWORD size) {
      return ::GetModuleBaseNameA(process_.get(), first_module_, buffer, size);
    });
  }

  std::optional<std::wstring> FirstModuleFileName() override {
    return ModuleText([this](char* buffer, DWORD size) {
      return ::GetModuleFileNameExA(process_.get(), first_module_, buffer, size);
    });
  }

 private:
  qb::win::KernelHandle process_;
  HMODULE first_module_ = nullptr;
};

}  // namespace

bool SystemProcesses::SetDebugPrivilege(bool enable) {
  return qb::portable::SetDebugPrivilege(enable);
}

std::optional<std::vector<std::uint32_t>> SystemProcesses::ProcessIds(std::size_t capacity) {
  std::vector<DWORD> ids(capacity, 0);
  DWORD returned = 0;
  if (!::EnumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &returned))
    return std::nullopt;
  ids.resize(std::min<std::size_t>(returned / sizeof(DWORD), ids.size()));
  return std::vector<std::uint32_t>(ids.begin(), ids.end());
}

std::unique_ptr<OpenedProcess> SystemProcesses::Open(std::uint32_t processId) {
  qb::win::KernelHandle process(::OpenProcess(PROCESS_ALL_ACCESS, FALSE, processId));
  if (!process) return nullptr;
  return std::make_unique<SystemProcess>(std::move(process));
}

std::optional<std::uint64_t> SystemProgramFiles::FileLength(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(qb::win::ToAnsi(path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::wstring SystemProgramFiles::FileMD5(const std::wstring& path) {
  return GetProcessFileMD5(path);
}

std::wstring SystemProgramFiles::VersionText(const std::wstring& path) {
  return GetFileVersionText(path, progress_);
}

std::wstring GetProcessFileMD5(const std::wstring& path) {
  if (path.empty()) return std::wstring();
  return GetFileMD5HashCode(path, 1024);
}

}  // namespace qb::portable
