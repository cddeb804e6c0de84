#include "main/support/shell_open_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"

namespace {

// Runs the test in a scratch folder as the current directory and restores the old one
// afterwards (before the folder goes: a current directory cannot be removed).
class UploaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char old[MAX_PATH] = {};
    ASSERT_GT(::GetCurrentDirectoryA(MAX_PATH, old), 0u);
    old_ = old;
    ASSERT_TRUE(::SetCurrentDirectoryA(dir_.path().c_str()));
  }
  void TearDown() override { ::SetCurrentDirectoryA(old_.c_str()); }

  qb::test::ScratchFolder dir_;
  std::string old_;
};

TEST_F(UploaderTest, AbsentUploaderIsNotStarted) {
  EXPECT_EQ(qb::main::FindUploader(), "");
  EXPECT_FALSE(qb::main::StartUploaderIfPresent(nullptr, "0123456789ABCDEF0123456789ABCDEF"));
}

TEST_F(UploaderTest, AFolderOfThatNameIsNoUploader) {
  ASSERT_TRUE(::CreateDirectoryA("Tallowmere.exe", nullptr));
  EXPECT_EQ(qb::main::FindUploader(), "");
}

TEST_F(UploaderTest, PresentUploaderIsFoundByItsAbsolutePathInTheCurrentDirectory) {
  HANDLE file = ::CreateFileA("Tallowmere.exe", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ::CloseHandle(file);
  const std::string found = qb::main::FindUploader();
  EXPECT_TRUE(_stricmp(found.c_str(), (dir_ / "Tallowmere.exe").c_str()) == 0) << found;
}

}  // namespace
