#include "portable/support/ini_file_win.h"

#include <gtest/gtest.h>

#include "portable/support/vb_error.h"
#include "scratch_folder.h"

namespace {

using qb::test::ScratchFolder;
using qb::test::Wide;

class IniFile : public ::testing::Test {
 protected:
  IniFile() { ini_.FileName(Wide(folder_ / "info.txt")); }
  std::string Path() const { return folder_ / "info.txt"; }

  ScratchFolder folder_;
  qb::portable::clsIniFile ini_;
};

TEST_F(IniFile, MissingFileOrKeyKeepsTheCallersValue) {
  std::wstring value = L"as before";
  ini_.GetKeyValue(L"Settings", L"email", value);
  EXPECT_EQ(value, L"as before");
  EXPECT_FALSE(qb::test::Exists(Path()));

  ini_.WriteKeyValue(L"Settings", L"email", L"a@b.c");
  ini_.GetKeyValue(L"Settings", L"password", value);
  EXPECT_EQ(value, L"as before");
  std::wstring empty;
  ini_.GetKeyValue(L"Other", L"email", empty);
  EXPECT_EQ(empty, L"");
}

TEST_F(IniFile, WrittenValuesReadBackAndReplace) {
  ini_.WriteKeyValue(L"Settings", L"email", L"first@example.com");
  ini_.WriteKeyValue(L"Settings", L"email", L"second@example.com");
  std::wstring value;
  ini_.GetKeyValue(L"Settings", L"email", value);
  EXPECT_EQ(value, L"second@example.com");
  EXPECT_EQ(qb::test::ReadBytes(Path()), "[Settings]\r\nemail=second@example.com\r\n");
}

TEST_F(IniFile, AnEmptyValueKeepsTheCallersValue) {
  ini_.WriteKeyValue(L"Settings", L"email", L"");
  std::wstring value = L"typed";
  ini_.GetKeyValue(L"Settings", L"email", value);
  EXPECT_EQ(value, L"typed");
}

TEST_F(IniFile, LongValuesAreCutToTheBuffer) {
  const std::wstring longValue(13000, L'x');
  ini_.WriteKeyValue(L"Settings", L"password", longValue);
  std::wstring value;
  ini_.GetKeyValue(L"Settings", L"password", value);
  EXPECT_EQ(value, std::wstring(12286, L'x'));

  ini_.WriteKeyValue(L"Settings", L"password", std::wstring(12286, L'y'));
  ini_.GetKeyValue(L"Settings", L"password", value);
  EXPECT_EQ(value, std::wstring(12286, L'y'));
}

TEST_F(IniFile, TextsTravelThroughTheAnsiCodePage) {
  if (::GetACP() != 1252) GTEST_SKIP() << "ANSI code page " << ::GetACP();
  ini_.WriteKeyValue(L"Settings", L"email", L"ren\u00e9@example.com");
  EXPECT_EQ(qb::test::ReadBytes(Path()), "[Settings]\r\nemail=ren\xE9@example.com\r\n");
  std::wstring value;
  ini_.GetKeyValue(L"Settings", L"email", value);
  EXPECT_EQ(value, L"ren\u00e9@example.com");
}

// A refused write is reported with the file and the system's reason, not dropped.
TEST_F(IniFile, RefusedWriteRaisesWithThePath) {
  const std::wstring path = Wide(folder_ / "no such folder\\info.txt");
  ini_.FileName(path);
  try {
    ini_.WriteKeyValue(L"Settings", L"email", L"a@b.c");
    ADD_FAILURE() << "no error";
  } catch (const qb::portable::VbError& error) {
    EXPECT_NE(error.number, 0);
    EXPECT_EQ(error.source, L"clsIniFile - WriteKeyValue");
    EXPECT_EQ(error.description.rfind(path + L": ", 0), 0u);
    EXPECT_GT(error.description.size(), path.size() + 2);
  }
}

}  // namespace
