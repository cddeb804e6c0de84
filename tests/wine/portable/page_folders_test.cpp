#include "portable/support/page_folders_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "portable/scan/scan_id_win.h"
#include "portable/support/shell_open_win.h"
#include "scratch_folder.h"

namespace {

using qb::test::ScratchFolder;
using qb::test::Wide;

class TempVariable : public ::testing::Test {
 protected:
  void SetUp() override {
    char saved[MAX_PATH] = {};
    ::GetEnvironmentVariableA("TEMP", saved, MAX_PATH);
    saved_ = saved;
  }
  void TearDown() override { ::SetEnvironmentVariableA("TEMP", saved_.c_str()); }

  ScratchFolder scratch_;
  std::string saved_;
};

TEST_F(TempVariable, OutputFolderIsMadeUnderTempAndEndsWithABackslash) {
  ::SetEnvironmentVariableA("TEMP", scratch_.path().c_str());
  const std::string folder = scratch_ / "quillborne\\";
  EXPECT_FALSE(qb::test::Exists(folder));
  EXPECT_EQ(qb::portable::GetOutputFolder(), Wide(folder));
  EXPECT_TRUE(qb::test::IsFolder(folder));
  EXPECT_EQ(qb::portable::GetTempDir(), Wide(folder)) << "already there: no error";
}

TEST_F(TempVariable, OutputFolderUnderAMissingTempIsNotMadeAndNoErrorRaised) {
  const std::string missing = scratch_ / "missing";
  ::SetEnvironmentVariableA("TEMP", missing.c_str());
  EXPECT_EQ(qb::portable::GetTempDir(), Wide(missing + "\\quillborne\\"));
  EXPECT_FALSE(qb::test::Exists(missing));
}

TEST(PortableNewScanId, Is32UpperCaseHexDigitsAndNewEachTime) {
  const std::wstring first = qb::portable::NewScanId();
  const std::wstring second = qb::portable::NewScanId();
  for (const std::wstring& id : {first, second}) {
    ASSERT_EQ(id.size(), 32u);
    for (wchar_t c : id) EXPECT_TRUE((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'));
  }
  EXPECT_NE(first, second);
}

HRESULT WINAPI NoGuidForThePage(GUID* guid) {
  guid->Data1 = 0x12345678;  // touches the output all the same
  return HRESULT_FROM_WIN32(RPC_S_UUID_NO_ADDRESS);
}

TEST(PortableNewScanId, IsEmptyWhenNoGuidCanBeMade) {
  EXPECT_EQ(qb::portable::NewScanId(NoGuidForThePage), L"");
}

TEST(OpenLink, OpensTheFileWithItsRegisteredProgram) {
  ScratchFolder scratch;
  const std::string script = scratch / "open me.cmd";
  qb::test::WriteBytes(script, "@echo opened> \"%~dp0opened.txt\"\r\n");
  qb::portable::OpenLink(Wide(script));
  const std::string marker = scratch / "opened.txt";
  // cmd writes the echoed text and its line end one after the other: a read between the two
  // sees half a line, so the wait is for the line end.
  for (int i = 0; i < 300 && qb::test::ReadBytes(marker).find("\r\n") == std::string::npos; ++i)
    ::Sleep(50);
  EXPECT_EQ(qb::test::ReadBytes(marker), "opened\r\n");
}

}  // namespace
