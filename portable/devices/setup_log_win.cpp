#include "portable/devices/setup_log_win.h"

#include <windows.h>

#include "portable/devices/setup_log.h"
#include "portable/support/path_exists_win.h"
#include "portable/support/read_text_file_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/environment_win.h"

namespace qb::portable {
namespace {

class SystemSetupLogFiles final : public SetupLogFiles {
 public:
  explicit SystemSetupLogFiles(ScanProgress& progress) : progress_(progress) {}
  std::wstring EnvironmentValue(const std::wstring& name) override {
    return qb::win::FromAnsi(qb::win::EnvironmentValue(qb::win::ToAnsi(name)));
  }
  bool PathExists(const std::wstring& path) override { return qb::portable::PathExists(path); }
  std::uint64_t FileSize(const std::wstring& path) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExA(qb::win::ToAnsi(path).c_str(), GetFileExInfoStandard, &data))
      return 0;
    return std::uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  }
  std::wstring ReadTextFile(const std::wstring& path) override {
    return qb::portable::ReadTextFile(path, progress_);
  }

 private:
  ScanProgress& progress_;
};

}  // namespace

std::wstring GetSetupApiLog(ScanProgress& progress) {
  SystemSetupLogFiles files(progress);
  return GetSetupApiLog(files);
}

}  // namespace qb::portable
