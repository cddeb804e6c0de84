#pragma once
// What the process list reads from the system, as plain values: the running process
// identifiers, each process's first module and memory counters, and the program files.
// The Win32 adapter asks the process status functions; tests pass fakes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qb::portable {

// One opened process; the process handle is closed when the object goes.
class OpenedProcess {
 public:
  virtual ~OpenedProcess() = default;
  // Lists the loaded modules and returns how many there are; nullopt when listing fails.
  // The other calls read the first module of the last successful listing.
  virtual std::optional<std::uint32_t> ListModules() = 0;
  // The working-set size in bytes; nullopt when the memory counters cannot be read.
  virtual std::optional<std::uint64_t> WorkingSetSize() = 0;
  // The text the system wrote for the first module's base name and full path, as long as it
  // reported; nullopt when the call fails.
  virtual std::optional<std::wstring> FirstModuleBaseName() = 0;
  virtual std::optional<std::wstring> FirstModuleFileName() = 0;
};

class ProcessSource {
 public:
  virtual ~ProcessSource() = default;
  // Enables or disables the debug privilege of this program; true when that succeeded.
  // Never raises: the list drops the privilege again on its way out, also after an error.
  virtual bool SetDebugPrivilege(bool enable) = 0;
  // The identifiers of the running processes in the system's order, at most `capacity` of
  // them; nullopt when they cannot be listed.
  virtual std::optional<std::vector<std::uint32_t>> ProcessIds(std::size_t capacity) = 0;
  // The process opened for reading, or null when it cannot be opened.
  virtual std::unique_ptr<OpenedProcess> Open(std::uint32_t processId) = 0;
};

// What the list learns about a program file.
class ProgramFiles {
 public:
  virtual ~ProgramFiles() = default;
  // The file's length in bytes; nullopt when it cannot be had.
  virtual std::optional<std::uint64_t> FileLength(const std::wstring& path) = 0;
  // The MD5 text of the file (GetProcessFileMD5); raises VbError when hashing fails.
  virtual std::wstring FileMD5(const std::wstring& path) = 0;
  // CompanyName "==" ProductName "==" ProductVersion "==" FileVersion (GetFileVersionText).
  virtual std::wstring VersionText(const std::wstring& path) = 0;
};

}  // namespace qb::portable
