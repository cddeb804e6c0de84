#include "portable/devices/setup_log_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "pcinfo_progress.h"
#include "portable/support/read_text_file_win.h"
#include "scratch_folder.h"

namespace {

using qb::test::ScratchFolder;
using qb::test::Wide;
using qb::test::WriteBytes;

// Holds a file open the way a writer that lets others read and write does.
class OpenForWriting {
 public:
  explicit OpenForWriting(const std::string& path, DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE)
      : file_(::CreateFileA(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~OpenForWriting() {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
  }
  bool Valid() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
};

// Points SystemRoot and windir at scratch folders for the test, and back afterwards.
class SetupLogCapture : public ::testing::Test {
 protected:
  void SetUp() override {
    Save("SystemRoot", system_root_);
    Save("windir", windir_);
    ::SetEnvironmentVariableA("SYSTEMROOT", system_.path().c_str());
    ::SetEnvironmentVariableA("WINDIR", windows_.path().c_str());
    ::CreateDirectoryA((system_ / "inf").c_str(), nullptr);
  }
  void TearDown() override {
    ::SetEnvironmentVariableA("SystemRoot", system_root_.c_str());
    ::SetEnvironmentVariableA("windir", windir_.c_str());
  }

  std::string DeviceLog() const { return system_ / "inf\\setupapi.dev.log"; }
  std::string ApplicationLog() const { return system_ / "inf\\setupapi.app.log"; }
  std::string LegacyLog() const { return windows_ / "setupapi.log"; }

  ScratchFolder system_;
  ScratchFolder windows_;
  qb::portable::test::pcinfo::RecordingProgress progress_;

 private:
  static void Save(const char* name, std::string& value) {
    char buffer[MAX_PATH] = {};
    value.assign(buffer, ::GetEnvironmentVariableA(name, buffer, MAX_PATH));
  }
  std::string system_root_;
  std::string windir_;
};

// Lines "<prefix>1" to "<prefix><last>", each ended by CR LF.
std::string Lines(const std::string& prefix, int last) {
  std::string text;
  for (int i = 1; i <= last; ++i) text += prefix + std::to_string(i) + "\r\n";
  return text;
}

std::string Capture(const std::string& prefix, int first, int last) {
  std::string text;
  for (int i = first; i <= last; ++i) text += "\r\n" + prefix + std::to_string(i);
  return text;
}

TEST_F(SetupLogCapture, PicksTheLogFromTheEnvironmentsFolders) {
  EXPECT_EQ(qb::portable::GetSetupApiLog(progress_), L"Could not find log file");
  WriteBytes(DeviceLog(), "device\r\n");
  EXPECT_EQ(qb::portable::GetSetupApiLog(progress_), L"Could not find log file");
  WriteBytes(LegacyLog(), Lines("old", 3));
  EXPECT_EQ(qb::portable::GetSetupApiLog(progress_), Wide(Capture("old", 1, 3)));
  WriteBytes(ApplicationLog(), Lines("app", 30));
  EXPECT_EQ(qb::portable::GetSetupApiLog(progress_), Wide(Capture("app", 11, 30)));
}

TEST_F(SetupLogCapture, SizeLimitIsThreeMebibytes) {
  std::string bytes = std::string(3145728 - 8, 'x') + "\r\nlast\r\n";
  ASSERT_EQ(bytes.size(), 3145728u);
  WriteBytes(LegacyLog(), bytes);
  const std::wstring read = qb::portable::GetSetupApiLog(progress_);
  EXPECT_EQ(read, L"\r\n" + std::wstring(3145728 - 8, L'x') + L"\r\nlast");

  WriteBytes(LegacyLog(), bytes + "x");
  EXPECT_EQ(qb::portable::GetSetupApiLog(progress_), Wide(LegacyLog()) + L" is too big3145729");
}

TEST_F(SetupLogCapture, LogTheSystemHoldsOpenForWritingIsStillRead) {
  WriteBytes(LegacyLog(), Lines("held", 2));
  OpenForWriting writer(LegacyLog());
  ASSERT_TRUE(writer.Valid());
  EXPECT_EQ(qb::portable::GetSetupApiLog(progress_), Wide(Capture("held", 1, 2)));
}

TEST(ReadTextFile, WholeFileOrEmptyText) {
  ScratchFolder folder;
  const std::string path = folder / "text.log";
  qb::portable::test::pcinfo::RecordingProgress progress;
  EXPECT_EQ(qb::portable::ReadTextFile(Wide(path), progress), L"");  // missing
  EXPECT_EQ(progress.yields, 0) << "messages ran for a file that is not there";

  WriteBytes(path, "one\r\ntwo \xe4\r\n\r\n");
  EXPECT_EQ(qb::portable::ReadTextFile(Wide(path), progress), L"one\r\ntwo \u00e4\r\n\r\n");
  EXPECT_EQ(progress.yields, 1) << "the scan's messages run through its progress, once a file";
  EXPECT_EQ(::GetCursor(), ::LoadCursorA(nullptr, IDC_ARROW));

  WriteBytes(path, "");
  EXPECT_EQ(qb::portable::ReadTextFile(Wide(path), progress), L"");

  {
    WriteBytes(path, "locked");
    OpenForWriting exclusive(path, 0);
    ASSERT_TRUE(exclusive.Valid());
    EXPECT_EQ(qb::portable::ReadTextFile(Wide(path), progress), L"");
  }
  EXPECT_EQ(qb::portable::ReadTextFile(Wide(folder.path()), progress), L"");  // a folder
}

}  // namespace
