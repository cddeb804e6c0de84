#include "main/support/text_file_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "shared/win/system_error_win.h"

namespace {

// Each test writes into a scratch folder of its own.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(qb::test::IsFolder(folder_.path())); }

  std::vector<std::string> Listing() const { return qb::test::Names(folder_.path()); }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  qb::test::ScratchFolder folder_;
};

TEST_F(TextFileTest, WritesTheBytesExactlyAndReplacesAnEarlierFile) {
  const std::string path = folder_ / "driver.html";
  const std::vector<std::string> texts = {
      std::string("<html>\r\nbare\nlf \xE9\xFF zero\0end\r\n", 28),
      "",
      std::string(3 << 20, 'x') + "tail",  // several write chunks
      "short",
  };
  for (const std::string& text : texts) {
    qb::main::SaveTextFile(path, text);
    EXPECT_EQ(Read(path), text) << "length " << text.size();
    EXPECT_EQ(Listing(), std::vector<std::string>{"driver.html"}) << "no temporary file left";
  }
}

TEST_F(TextFileTest, FailureNamesThePathKeepsTheOldFileAndLeavesNoTemporary) {
  const std::string readOnly = folder_ / "drivers.html";
  qb::main::SaveTextFile(readOnly, "earlier page");
  ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string missingFolder = folder_ / "no such folder\\drivers.html";

  for (const std::string& path : {readOnly, missingFolder}) {
    try {
      qb::main::SaveTextFile(path, "new page");
      ADD_FAILURE() << "no error for " << path;
    } catch (const qb::win::SystemError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
      EXPECT_NE(error.Code(), 0u);
    }
  }
  EXPECT_EQ(Read(readOnly), "earlier page");
  EXPECT_EQ(Listing(), std::vector<std::string>{"drivers.html"});
}

}  // namespace
