#include "portable/devices/setup_log.h"

#include <vector>

namespace qb::portable {

const wchar_t kSetupLogMissingText[] = L"Could not find log file";

namespace {

const wchar_t kLineBreak[] = L"\r\n";

// The pieces between CR LFs; text without any is one piece.
std::vector<std::wstring> SplitAtLineBreaks(const std::wstring& text) {
  std::vector<std::wstring> pieces;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(kLineBreak, start)) != std::wstring::npos; start = at + 2)
    pieces.push_back(text.substr(start, at - start));
  pieces.push_back(text.substr(start));
  return pieces;
}

// The file to capture, or "" when no candidate exists.
std::wstring ChooseLog(SetupLogFiles& files) {
  const std::wstring systemRoot = files.EnvironmentValue(L"Systemroot");
  const std::wstring deviceLog = systemRoot + L"\\inf\\setupapi.dev.log";
  const std::wstring applicationLog = systemRoot + L"\\inf\\setupapi.app.log";
  const std::wstring legacyLog = files.EnvironmentValue(L"windir") + L"\\setupapi.log";

  std::wstring candidate = files.PathExists(deviceLog) ? applicationLog : legacyLog;
  if (!files.PathExists(candidate)) candidate = legacyLog;
  if (!files.PathExists(candidate)) candidate = applicationLog;
  if (!files.PathExists(candidate)) return {};
  return candidate;
}

}  // namespace

std::wstring SetupLogTail(const std::wstring& text) {
  const std::vector<std::wstring> pieces = SplitAtLineBreaks(text);
  const std::size_t last = pieces.size() - 1;  // the piece after the final CR LF: never taken
  const std::size_t start = last > kSetupLogTailLines ? last - kSetupLogTailLines : 0;
  std::wstring tail;
  for (std::size_t i = start; i < last; ++i) tail += kLineBreak + pieces[i];
  return tail;
}

std::wstring GetSetupApiLog(SetupLogFiles& files) {
  const std::wstring log = ChooseLog(files);
  if (log.empty()) return kSetupLogMissingText;
  const std::uint64_t size = files.FileSize(log);
  if (size > kSetupLogSizeLimit) return log + L" is too big" + std::to_wstring(size);
  return SetupLogTail(files.ReadTextFile(log));
}

}  // namespace qb::portable
