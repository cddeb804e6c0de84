#include "shared/win/whole_file_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scratch_folder.h"
#include "shared/long_path.h"
#include "shared/win/ansi_win.h"
#include "shared/win/handles_win.h"
#include "shared/win/system_error_win.h"

namespace {

// Folders and listings go through the long-path form: a folder here may itself be longer than
// the plain functions take.
std::wstring Long(const std::string& path) { return qb::LongPathForm(qb::win::FromAnsi(path)); }

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((Long(folder) + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = qb::win::ToAnsi(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

// A folder inside the scratch folder whose "<folder>\<name>" has exactly the given length.
class FolderForLength {
 public:
  FolderForLength(const std::string& base, std::size_t length, const std::string& name)
      : path_(base + "\\" + std::string(length - base.size() - name.size() - 2, 'd')) {
    created_ = ::CreateDirectoryW(Long(path_).c_str(), nullptr);
  }
  ~FolderForLength() {
    for (const std::string& name : NamesIn(path_)) {
      const std::wstring file = Long(path_ + "\\" + name);
      ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(file.c_str());
    }
    ::RemoveDirectoryW(Long(path_).c_str());
  }
  bool created() const { return created_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool created_ = false;
};

// 0 when a plain create of the path works (the file is removed again), else its error.
DWORD PlainCreateError(const std::string& path) {
  qb::win::FileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ::GetLastError();
  file.reset();
  ::DeleteFileA(path.c_str());
  return ERROR_SUCCESS;
}

DWORD WriteError(const std::string& path, const std::string& bytes) {
  try {
    qb::win::WriteFileWhole(path, bytes);
    return ERROR_SUCCESS;
  } catch (const qb::win::SystemError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(path + ": ", 0), 0u) << error.what();
    return error.Code();
  }
}

// Around the path-length limit (259 characters on Windows; Wine takes 260), whatever a plain
// create takes is written whole, replaced whole and kept on failure, with no temporary file
// left; what a plain create refuses is refused the same way, and nothing is created.
TEST(WholeFileAtThePathLimit, WritesWhereverAPlainCreateWorks) {
  qb::test::ScratchFolder scratch;
  const std::vector<std::string> names = {"driver.html", "drivers.html", "info.txt", "a"};
  const std::vector<std::size_t> lengths = {200, 244, 258, 259, 260, 261, 262};
  for (const std::string& name : names) {
    for (const std::size_t length : lengths) {
      SCOPED_TRACE(name + " at " + std::to_string(length) + " characters");
      FolderForLength folder(scratch.path(), length, name);
      ASSERT_TRUE(folder.created());
      const std::string path = folder.path() + "\\" + name;
      ASSERT_EQ(path.size(), length);
      const DWORD plain = PlainCreateError(path);
      if (length <= 259) {
        ASSERT_EQ(plain, ERROR_SUCCESS) << "a path inside the limit";
      }

      const std::string page(70000, 'p');
      EXPECT_EQ(WriteError(path, page), plain);
      if (plain != ERROR_SUCCESS) {
        EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{});
        continue;
      }
      EXPECT_EQ(qb::test::ReadBytes(path), page);
      EXPECT_EQ(WriteError(path, "second page"), ERROR_SUCCESS);
      EXPECT_EQ(qb::test::ReadBytes(path), "second page");
      {
        // held by another program: refused, and the page there stays as it was
        qb::win::FileHandle holder(
            ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_EQ(WriteError(path, "third page"), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
      }
      EXPECT_EQ(qb::test::ReadBytes(path), "second page");
      EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{name}) << "nothing left beside";
    }
  }
}

// A relative path and one with forward slashes name the same file as a plain create would.
TEST(WholeFileAtThePathLimit, RelativeAndSlashedPathsNameTheSameFile) {
  qb::test::ScratchFolder scratch;
  char previous[MAX_PATH] = {};
  ASSERT_GT(::GetCurrentDirectoryA(MAX_PATH, previous), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryA(scratch.path().c_str()));
  ::CreateDirectoryA("sub", nullptr);
  EXPECT_EQ(WriteError("sub\\..\\page.html", "relative"), ERROR_SUCCESS);
  EXPECT_EQ(WriteError("sub/./slashed.html", "slashed"), ERROR_SUCCESS);
  ASSERT_TRUE(::SetCurrentDirectoryA(previous));
  EXPECT_EQ(qb::test::ReadBytes(scratch / "page.html"), "relative");
  EXPECT_EQ(qb::test::ReadBytes(scratch / "sub\\slashed.html"), "slashed");
  EXPECT_EQ(qb::test::Names(scratch / "sub"), std::vector<std::string>{"slashed.html"});
}

}  // namespace
