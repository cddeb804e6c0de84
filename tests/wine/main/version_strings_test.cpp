#include "main/processes/version_strings_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "test_program_path.h"

namespace {

using qb::test::BuildFolder;

void ExpectEmpty(const qb::main::VersionStrings& v, const std::string& what) {
  EXPECT_EQ(v.CompanyName, "") << what;
  EXPECT_EQ(v.ProductName, "") << what;
  EXPECT_EQ(v.ProductVersion, "") << what;
  EXPECT_EQ(v.FileVersion, "") << what;
}

TEST(VersionStrings, ReadsTheFirstTranslationOfAProgram) {
  const std::string program = BuildFolder() + "Quillborne.exe";
  ASSERT_NE(GetFileAttributesA(program.c_str()), INVALID_FILE_ATTRIBUTES) << program;
  const qb::main::VersionStrings v = qb::main::ReadVersionStrings(program);
  EXPECT_EQ(v.CompanyName, "Quillborne");
  EXPECT_EQ(v.ProductName, "Quillborne");
  EXPECT_EQ(v.ProductVersion, "6.0");
  EXPECT_EQ(v.FileVersion, "6.0.0.1");
}

TEST(VersionStrings, EmptyWithoutAVersionResource) {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  ExpectEmpty(qb::main::ReadVersionStrings(self), "a program without a version resource");
  ExpectEmpty(qb::main::ReadVersionStrings(BuildFolder() + "CMakeCache.txt"), "a text file");
  ExpectEmpty(qb::main::ReadVersionStrings(BuildFolder() + "no_such_program.exe"),
              "a missing file");
  ExpectEmpty(qb::main::ReadVersionStrings(""), "an empty path");
}

}  // namespace
