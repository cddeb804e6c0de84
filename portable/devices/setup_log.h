#pragma once
// The tail of the Windows device-setup log for the page's setup_api_log field.
#include <cstdint>
#include <string>

namespace qb::portable {

// A log larger than this is not read; a log of exactly this size is.
constexpr std::uint64_t kSetupLogSizeLimit = 3145728;
// How many lines of the log's end are captured.
constexpr std::size_t kSetupLogTailLines = 20;

extern const wchar_t kSetupLogMissingText[];  // "Could not find log file"

// The files and environment the capture looks at. The Win32 one is setup_log_win.h's.
class SetupLogFiles {
 public:
  virtual ~SetupLogFiles() = default;
  // The environment variable's value, the name's letter case not mattering; "" when unset.
  virtual std::wstring EnvironmentValue(const std::wstring& name) = 0;
  virtual bool PathExists(const std::wstring& path) = 0;
  virtual std::uint64_t FileSize(const std::wstring& path) = 0;
  // The whole file as text; "" when it cannot be read.
  virtual std::wstring ReadTextFile(const std::wstring& path) = 0;
};

// When the device log exists the application log is captured, else the legacy log; a
// missing candidate gives way to the legacy log, then to the application log. The result
// is the capture (SetupLogTail), "Could not find log file", or the path, " is too big" and
// the size of a file over the limit.
std::wstring GetSetupApiLog(SetupLogFiles& files);

// CR LF before each of the last 20 lines that a CR LF ends, in file order; an unterminated
// last line is left out.
std::wstring SetupLogTail(const std::wstring& text);

}  // namespace qb::portable
