// The setup-log tail: at most the last 20 lines a CR LF ends, each opened by CR LF, taken
// whole from the end of the log; the size rule says "too big" exactly above 3145728 bytes.
#include <map>

#include "fuzz_support.h"
#include "portable/devices/setup_log.h"

namespace {

class FakeFiles : public qb::portable::SetupLogFiles {
 public:
  std::wstring EnvironmentValue(const std::wstring& name) override {
    return name == L"windir" ? windir : system_root;
  }
  bool PathExists(const std::wstring& path) override { return existing.count(path) != 0; }
  std::uint64_t FileSize(const std::wstring&) override { return size; }
  std::wstring ReadTextFile(const std::wstring&) override { return text; }

  std::wstring system_root, windir, text;
  std::map<std::wstring, bool> existing;
  std::uint64_t size = 0;
};

void CheckTail(const std::wstring& text, const std::wstring& tail) {
  const std::size_t lastBreak = text.rfind(L"\r\n");
  if (lastBreak == std::wstring::npos) {
    FUZZ_CHECK(tail.empty());
    return;
  }
  const std::wstring ended = text.substr(0, lastBreak + 2);  // the lines a CR LF ends
  const std::size_t lines = qb::fuzz::Count(ended, L"\r\n");
  FUZZ_CHECK(tail.compare(0, 2, L"\r\n") == 0);
  FUZZ_CHECK(qb::fuzz::Count(tail, L"\r\n") == std::min<std::size_t>(lines, 20));
  // Moving the break from before each line to after it gives the end of the log.
  const std::wstring moved = tail.substr(2) + L"\r\n";
  FUZZ_CHECK(moved.size() <= ended.size());
  FUZZ_CHECK(ended.compare(ended.size() - moved.size(), moved.size(), moved) == 0);
  if (moved.size() < ended.size())
    FUZZ_CHECK(ended.compare(ended.size() - moved.size() - 2, 2, L"\r\n") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  FakeFiles files;
  files.system_root = qb::fuzz::WideText(data, 8);
  files.windir = qb::fuzz::WideText(data, 8);
  const std::wstring applicationLog = files.system_root + L"\\inf\\setupapi.app.log";
  const std::wstring legacyLog = files.windir + L"\\setupapi.log";
  for (const std::wstring& path :
       {files.system_root + L"\\inf\\setupapi.dev.log", applicationLog, legacyLog})
    if (data.ConsumeBool()) files.existing[path] = true;
  // The device log only decides which of the other two is taken.
  const bool found = files.existing.count(applicationLog) || files.existing.count(legacyLog);
  // Sizes cluster around the limit, where the rule lives.
  files.size = data.ConsumeBool()
                   ? qb::portable::kSetupLogSizeLimit - 2 + data.ConsumeIntegralInRange<int>(0, 4)
                   : data.ConsumeIntegral<std::uint64_t>();
  files.text = qb::fuzz::WideText(data, 1 << 16);

  const std::wstring tail = qb::portable::SetupLogTail(files.text);
  CheckTail(files.text, tail);

  const std::wstring result = qb::portable::GetSetupApiLog(files);
  if (!found) {
    FUZZ_CHECK(result == qb::portable::kSetupLogMissingText);
  } else if (files.size > qb::portable::kSetupLogSizeLimit) {
    const std::wstring ending = L" is too big" + std::to_wstring(files.size);
    FUZZ_CHECK(result == applicationLog + ending || result == legacyLog + ending);
  } else {
    FUZZ_CHECK(result == tail);
  }
  return 0;
}
