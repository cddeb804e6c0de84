#include "portable/app/page_folders_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "portable/app/open_link_win.h"
#include "portable/app/scan_id_win.h"
#include "scratch_folder.h"

namespace {

using qbp_test::ScratchFolder;
using qbp_test::Wide;

class TempVariable : public ::testing::Test {
 protected:
  void SetUp() override {
    char saved[MAX_PATH] = {};
    ::GetEnvironmentVariableA("TEMP", saved, MAX_PATH);
    saved_ = saved;
  }
  void TearDown() override { ::SetEnvironmentVariableA("TEMP", saved_.c_str()); }

  ScratchFolder scratch;
  std::string saved_;
};

TEST_F(TempVariable, OutputFolderIsMadeUnderTempAndEndsWithABackslash) {
  ::SetEnvironmentVariableA("TEMP", scratch.path().c_str());
  const std::string folder = scratch / "quillborne\\";
  EXPECT_FALSE(qbp_test::Exists(folder));
  EXPECT_EQ(qbp::GetOutputFolder(), Wide(folder));
  EXPECT_TRUE(::GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(qbp::GetTempDir(), Wide(folder)) << "already there: no error";
}

TEST_F(TempVariable, OutputFolderUnderAMissingTempIsNotMadeAndNoErrorRaised) {
  const std::string missing = scratch / "missing";
  ::SetEnvironmentVariableA("TEMP", missing.c_str());
  EXPECT_EQ(qbp::GetTempDir(), Wide(missing + "\\quillborne\\"));
  EXPECT_FALSE(qbp_test::Exists(missing));
}

TEST(PortableNewScanId, Is32UpperCaseHexDigitsAndNewEachTime) {
  const std::wstring first = qbp::NewScanId();
  const std::wstring second = qbp::NewScanId();
  for (const std::wstring& id : {first, second}) {
    ASSERT_EQ(id.size(), 32u);
    for (wchar_t c : id) EXPECT_TRUE((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'));
  }
  EXPECT_NE(first, second);
}

TEST(OpenLink, OpensTheFileWithItsRegisteredProgram) {
  ScratchFolder scratch;
  const std::string script = scratch / "open me.cmd";
  qbp_test::WriteBytes(script, "@echo opened> \"%~dp0opened.txt\"\r\n");
  qbp::OpenLink(Wide(script));
  const std::string marker = scratch / "opened.txt";
  for (int i = 0; i < 300 && qbp_test::ReadBytes(marker).find("opened") == std::string::npos; ++i)
    ::Sleep(50);
  EXPECT_EQ(qbp_test::ReadBytes(marker), "opened\r\n");
}

}  // namespace
