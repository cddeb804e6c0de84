#include "main/support/file_md5_win.h"

#include <windows.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"
#include "shared/win/handles_win.h"

namespace {

// Each test's files go into a scratch folder of its own.
class FileDigest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(qb::test::IsFolder(dir_.path())); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ / name;
    qb::win::FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file.Valid()) << path;
    DWORD written = 0;
    EXPECT_TRUE(
        WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    return path;
  }

  qb::test::ScratchFolder dir_;
};

TEST_F(FileDigest, DigestsOfFilesOnDisk) {
  const struct {
    const char* name;
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"abc.txt", "abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"empty.bin", "", "D41D8CD98F00B204E9800998ECF8427E"},
      // Three read chunks; digest from coreutils' md5sum of the same 3,000,000 bytes.
      {"many.bin", std::string(3000000, 'a'), "99DDC9A3A46EA62C95652BDF937A1FB8"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qb::main::GetFileMD5(Write(c.name, c.bytes)), c.digest) << c.name;
}

TEST_F(FileDigest, NoFileGivesEmptyDigest) {
  EXPECT_EQ(qb::main::GetFileMD5(dir_ / "missing.inf"), "");
  // A folder, as for an empty setup file name.
  EXPECT_EQ(qb::main::GetFileMD5(dir_.path() + "\\"), "");
  EXPECT_EQ(qb::main::GetFileMD5(dir_.path()), "");
  EXPECT_EQ(qb::main::GetFileMD5(""), "");
}

// Another handle on the file: readers are shared with, writers are not. A file we may not
// open gives an empty digest instead of an error, so one busy file does not end a scan.
TEST_F(FileDigest, FileHeldOpenElsewhere) {
  const std::string path = Write("held.txt", "abc");
  const struct {
    const char* what;
    DWORD access;
    DWORD share;
    const char* digest;
  } cases[] = {
      {"writer sharing everything", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, ""},
      {"writer sharing reads", GENERIC_WRITE, FILE_SHARE_READ, ""},
      {"reader sharing nothing", GENERIC_READ, 0, ""},
      {"reader sharing reads", GENERIC_READ, FILE_SHARE_READ, "900150983CD24FB0D6963F7D28E17F72"},
  };
  for (const auto& c : cases) {
    qb::win::FileHandle other(
        CreateFileA(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(other.Valid()) << c.what;
    std::string digest = "unset";
    EXPECT_NO_THROW(digest = qb::main::GetFileMD5(path)) << c.what;
    EXPECT_EQ(digest, c.digest) << c.what;
  }
  EXPECT_EQ(qb::main::GetFileMD5(path), "900150983CD24FB0D6963F7D28E17F72");
}

TEST_F(FileDigest, SizesOfFilesAndPatterns) {
  Write("three.txt", "abc");
  Write("empty.bin", "");
  EXPECT_EQ(qb::main::GetFileSizeByName(dir_ / "three.txt"), 3);
  EXPECT_EQ(qb::main::GetFileSizeByName(dir_ / "empty.bin"), 0);
  EXPECT_EQ(qb::main::GetFileSizeByName(dir_ / "*.txt"), 3);
  EXPECT_EQ(qb::main::GetFileSizeByName(dir_ / "missing.exe"), -1);
  EXPECT_EQ(qb::main::GetFileSizeByName(""), -1);
}

// A sparse file of 5 GiB + 7 bytes: high and low halves of the size both count.
TEST_F(FileDigest, SizeBeyondFourGiB) {
  const std::string path = dir_ / "huge.bin";
  {
    qb::win::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.Valid());
    DWORD returned = 0;
    DeviceIoControl(file.get(), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER end;
    end.QuadPart = 5LL * 1024 * 1024 * 1024 + 7;
    if (!SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(file.get()))
      GTEST_SKIP() << "this file system cannot hold a 5 GiB file (error " << GetLastError() << ")";
  }
  EXPECT_EQ(qb::main::GetFileSizeByName(path), 5LL * 1024 * 1024 * 1024 + 7);
}

}  // namespace
