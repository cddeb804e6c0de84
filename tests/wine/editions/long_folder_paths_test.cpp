// Both editions put their page in %TEMP%\quillborne and the account in %APPDATA%\quillborne\info.txt.
// With those variables so long that the files' paths reach the path-length limit, the folder
// is still made and the files are written whole, as long as a plain create of the path works.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/support/settings_win.h"
#include "main/support/text_file_win.h"
#include "portable/support/page_folders_win.h"
#include "portable/support/settings_win.h"
#include "scratch_folder.h"
#include "shared/win/ansi_win.h"

namespace {

// A scratch folder with one subfolder whose path has the given length, set as the variable
// for one test and the variable's old value put back afterwards.
class LongVariableFolder {
 public:
  LongVariableFolder(const char* variable, std::size_t length) : variable_(variable) {
    char old[32768] = {};
    const DWORD size = ::GetEnvironmentVariableA(variable, old, sizeof old);
    old_ = std::string(old, size < sizeof old ? size : 0);
    path_ = scratch_.path() + "\\" + std::string(length - scratch_.path().size() - 1, 'v');
    created_ = ::CreateDirectoryA(path_.c_str(), nullptr);
    ::SetEnvironmentVariableA(variable, path_.c_str());
  }
  ~LongVariableFolder() {
    ::SetEnvironmentVariableA(variable_, old_.c_str());
    const std::string app = path_ + "\\quillborne";
    for (const std::string& name : qb::test::Names(app)) ::DeleteFileA((app + "\\" + name).c_str());
    ::RemoveDirectoryA(app.c_str());
    ::RemoveDirectoryA(path_.c_str());
  }
  bool created() const { return created_; }
  const std::string& path() const { return path_; }

 private:
  const char* variable_;
  std::string old_;
  qb::test::ScratchFolder scratch_;
  std::string path_;
  bool created_ = false;
};

// Lengths of the file's own path: at and just inside the limit (259 on Windows, 260 here).
const std::size_t kFileLengths[] = {240, 258, 259, 260};

bool PlainCreateWorks(std::size_t length) {
  qb::test::ScratchFolder scratch;
  const std::string path =
      scratch.path() + "\\" + std::string(length - scratch.path().size() - 1, 'p');
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  ::CloseHandle(file);
  ::DeleteFileA(path.c_str());
  return true;
}

TEST(LongFolderPaths, BothEditionsWriteTheirPageWhole) {
  for (const std::size_t length : kFileLengths) {
    if (!PlainCreateWorks(length)) continue;  // past this system's limit
    SCOPED_TRACE("page path of " + std::to_string(length) + " characters");
    {
      // main: "<TEMP>\quillborne\" + "\driver.html"
      LongVariableFolder temp("TEMP", length - 24);
      ASSERT_TRUE(temp.created());
      const std::string page = qb::main::GetTempFolder() + "\\driver.html";
      ASSERT_EQ(page.size(), length);
      qb::main::SaveTextFile(page, "main page");
      qb::main::SaveTextFile(page, "main page, again");
      EXPECT_EQ(qb::test::ReadBytes(page), "main page, again");
      EXPECT_EQ(qb::test::Names(temp.path() + "\\quillborne"),
                std::vector<std::string>{"driver.html"});
    }
    {
      // portable: "<TEMP>\quillborne\" + "driver.html"
      LongVariableFolder temp("TEMP", length - 23);
      ASSERT_TRUE(temp.created());
      const std::wstring page = qb::portable::GetOutputFolder() + L"driver.html";
      ASSERT_EQ(page.size(), length);
      qb::portable::WriteTextFile(page, L"portable page", false);
      qb::portable::WriteTextFile(page, L"portable page, again", false);
      EXPECT_EQ(qb::test::ReadBytes(qb::win::ToAnsi(page)), "portable page, again\r\n");
      EXPECT_EQ(qb::test::Names(temp.path() + "\\quillborne"),
                std::vector<std::string>{"driver.html"});
    }
  }
}

// info.txt goes through the system's profile functions in both editions, not the whole-file
// writer; each edition's own path (the main edition's holds one backslash more) is tried, up
// to the limit of Windows: Wine's profile functions take one character less than its
// CreateFile (at 260 a write reports success and writes nothing).
TEST(LongFolderPaths, BothEditionsKeepTheAccountInALongAppData) {
  for (const std::size_t length : {240, 258, 259}) {
    SCOPED_TRACE("info.txt path of " + std::to_string(length) + " characters");
    {
      // main: "<APPDATA>\quillborne\" + "\info.txt"
      LongVariableFolder appData("APPDATA", length - 21);
      ASSERT_TRUE(appData.created());
      qb::main::WriteSetting("email", "main@example.com");
      EXPECT_EQ(qb::main::ReadSetting("email"), "main@example.com");
      EXPECT_EQ(qb::test::Names(appData.path() + "\\quillborne"),
                std::vector<std::string>{"info.txt"});
    }
    {
      // portable: "<APPDATA>\quillborne\" + "info.txt"
      LongVariableFolder appData("APPDATA", length - 20);
      ASSERT_TRUE(appData.created());
      qb::portable::WriteSetting(L"email", L"portable@example.com");
      EXPECT_EQ(qb::portable::ReadSetting(L"email"), L"portable@example.com");
      EXPECT_EQ(qb::test::Names(appData.path() + "\\quillborne"),
                std::vector<std::string>{"info.txt"});
    }
  }
}

}  // namespace
