/*
 * Checks which setup log is read and how its last lines are captured, over a fake file system
 * whose files are held as text and whose reads are recorded. The device and application logs are
 * looked for in the inf folder under SYSTEMROOT, and the legacy log directly under WinDir, both
 * taken from the fake environment. The cases fix the choice: the application log when both the
 * device and application logs exist; otherwise the legacy log when present; otherwise the
 * application log; otherwise a fixed not-found text. The chosen file's size is checked before it
 * is read. The last 20 lines that end in CR LF are returned, each preceded by CR LF.
 */
#include "portable/devices/setup_log.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <map>
#include <string>
#include <vector>

namespace {

const std::wstring kDeviceLog = L"C:\\Windows\\inf\\setupapi.dev.log";
const std::wstring kApplicationLog = L"C:\\Windows\\inf\\setupapi.app.log";
const std::wstring kLegacyLog = L"C:\\WINNT\\setupapi.log";

// Files as texts of one byte per character; the environment answers in any letter case.
class FakeFiles : public qb::portable::SetupLogFiles {
 public:
  std::wstring EnvironmentValue(const std::wstring& name) override {
    // Names match in any letter case, so WinDir is found whatever case the code asks for.
    for (const auto& [known, value] : environment)
      if (Lower(known) == Lower(name)) return value;
    return {};
  }
  bool PathExists(const std::wstring& path) override { return files.count(path) > 0; }
  // One character counts as one byte, so text length can drive the size limit.
  std::uint64_t FileSize(const std::wstring& path) override { return files.at(path).size(); }
  std::wstring ReadTextFile(const std::wstring& path) override {
    // Only files actually read are recorded, so a case can require that a missing or oversized log
    // is never opened.
    read.push_back(path);
    return files.at(path);
  }

  // The two variables point to different folders, so each expected path shows which variable it
  // was built from.
  std::map<std::wstring, std::wstring> environment{{L"SYSTEMROOT", L"C:\\Windows"},
                                                   {L"WinDir", L"C:\\WINNT"}};
  std::map<std::wstring, std::wstring> files;
  std::vector<std::wstring> read;

 private:
  static std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
  }
};

// "<prefix>1" CR LF ... "<prefix><count>", each line ended by CR LF.
std::wstring Lines(const std::wstring& prefix, int first, int last, bool finalBreak = true) {
  std::wstring text;
  for (int i = first; i <= last; ++i) {
    text += prefix + std::to_wstring(i);
    if (i < last || finalBreak) text += L"\r\n";
  }
  return text;
}

// The capture of lines first..last: CR LF before each.
std::wstring Capture(const std::wstring& prefix, int first, int last) {
  std::wstring text;
  for (int i = first; i <= last; ++i) text += L"\r\n" + prefix + std::to_wstring(i);
  return text;
}

// A text of exactly `size` characters whose last 20 lines are "tail1".."tail20".
std::wstring FileOfSize(std::size_t size) {
  const std::wstring tail = Lines(L"tail", 1, 20);
  std::wstring text;
  while (text.size() + tail.size() + 102 < size) text += std::wstring(98, L'x') + L"\r\n";
  // Filler lines are 100 characters with their CR LF, and the loop leaves between 3 and 102
  // characters before the tail. This line therefore holds 1 to 100 y characters and makes the
  // total exact.
  text += std::wstring(size - tail.size() - text.size() - 2, L'y') + L"\r\n";
  return text + tail;
}

TEST(SetupApiLog, ChoosesTheLogAndCapturesItsLastLines) {
  struct Case {
    const char* what;
    std::map<std::wstring, std::wstring> files;
    std::wstring result;
    std::vector<std::wstring> read;
  } cases[] = {
      {"only the legacy log", {{kLegacyLog, L"a\r\nb\r\n"}}, L"\r\na\r\nb", {kLegacyLog}},
      {"device and application logs: the application log",
       {{kDeviceLog, L"device\r\n"}, {kApplicationLog, L"app\r\n"}, {kLegacyLog, L"old\r\n"}},
       L"\r\napp",
       {kApplicationLog}},
      {"only the device log: nothing to capture",
       {{kDeviceLog, L"device\r\n"}},
       L"Could not find log file",
       {}},
      {"device and legacy logs: the legacy log",
       {{kDeviceLog, L"device\r\n"}, {kLegacyLog, L"old\r\n"}},
       L"\r\nold",
       {kLegacyLog}},
      {"only the application log", {{kApplicationLog, L"app\r\n"}}, L"\r\napp", {kApplicationLog}},
      {"application and legacy logs: the legacy log",
       {{kApplicationLog, L"app\r\n"}, {kLegacyLog, L"old\r\n"}},
       L"\r\nold",
       {kLegacyLog}},
      {"no log at all", {}, L"Could not find log file", {}},
      {"empty file", {{kLegacyLog, L""}}, L"", {kLegacyLog}},
      {"one line", {{kLegacyLog, L"only line\r\n"}}, L"\r\nonly line", {kLegacyLog}},
      {"25 lines: lines 6 to 25",
       {{kLegacyLog, Lines(L"line", 1, 25)}},
       Capture(L"line", 6, 25),
       {kLegacyLog}},
      {"20 lines: all of them",
       {{kLegacyLog, Lines(L"line", 1, 20)}},
       Capture(L"line", 1, 20),
       {kLegacyLog}},
      {"no final CR LF: the unterminated line is left out",
       {{kLegacyLog, Lines(L"line", 1, 25, false)}},
       Capture(L"line", 5, 24),
       {kLegacyLog}},
      {"only CR LF splits", {{kLegacyLog, L"a\nb\rc\r\nd\r\n"}}, L"\r\na\nb\rc\r\nd", {kLegacyLog}},
      {"3145728 bytes are read",
       {{kLegacyLog, FileOfSize(3145728)}},
       Capture(L"tail", 1, 20),
       {kLegacyLog}},
      {"3145729 bytes are too big",
       {{kLegacyLog, FileOfSize(3145729)}},
       L"C:\\WINNT\\setupapi.log is too big3145729",
       {}},
  };
  for (const Case& c : cases) {
    FakeFiles files;
    files.files = c.files;
    EXPECT_EQ(qb::portable::GetSetupApiLog(files), c.result) << c.what;
    // The read list also shows that only the chosen log is opened, and none when the log is
    // missing or too big.
    EXPECT_EQ(files.read, c.read) << c.what;
  }
}

}  // namespace
