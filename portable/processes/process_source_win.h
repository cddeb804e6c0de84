#pragma once
// mPSAPI: the process list's sources on Windows, through the process status functions
// (ANSI entry points) and the program files on disk.
#include "portable/support/scan_progress.h"
#include "portable/processes/process_source.h"

namespace qb::portable {

// The running processes, each opened with PROCESS_ALL_ACCESS.
class SystemProcesses : public ProcessSource {
 public:
  bool SetDebugPrivilege(bool enable) override;
  std::optional<std::vector<std::uint32_t>> ProcessIds(std::size_t capacity) override;
  std::unique_ptr<OpenedProcess> Open(std::uint32_t processId) override;
};

// Program files on disk: length, MD5 in blocks of 1024 bytes, version strings (traced).
class SystemProgramFiles : public ProgramFiles {
 public:
  explicit SystemProgramFiles(ScanProgress& progress) : progress_(progress) {}
  std::optional<std::uint64_t> FileLength(const std::wstring& path) override;
  std::wstring FileMD5(const std::wstring& path) override;
  std::wstring VersionText(const std::wstring& path) override;

 private:
  ScanProgress& progress_;
};

// The MD5 text of a program file: empty for an empty path, else GetFileMD5HashCode(path,
// 1024), whose VbError it passes on.
std::wstring GetProcessFileMD5(const std::wstring& path);

}  // namespace qb::portable
