#include "shared/win/system_library_win.h"

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"
#include "shared/win/system_error_win.h"

namespace {

std::string SystemFolderPath() {
  char folder[MAX_PATH + 1] = {};
  EXPECT_NE(::GetSystemDirectoryA(folder, MAX_PATH), 0u);
  return folder;
}

std::string FolderOfCode(const void* address) {
  HMODULE module = nullptr;
  EXPECT_TRUE(::GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      static_cast<LPCSTR>(address), &module));
  char path[MAX_PATH + 1] = {};
  EXPECT_NE(::GetModuleFileNameA(module, path, MAX_PATH), 0u);
  const std::string text = path;
  return text.substr(0, text.rfind('\\'));
}

// Restores the current folder when the test ends.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) {
    ::GetCurrentDirectoryA(MAX_PATH, saved_);
    ::SetCurrentDirectoryA(folder.c_str());
  }
  ~CurrentFolder() { ::SetCurrentDirectoryA(saved_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  char saved_[MAX_PATH + 1] = {};
};

using TickCountFunction = DWORD(WINAPI*)();

TEST(SystemLibrary, BindsFunctionsOfTheSystemFoldersCopy) {
  const qb::win::SystemLibrary kernel32("kernel32.dll");
  ASSERT_TRUE(kernel32);
  TickCountFunction tickCount = nullptr;
  kernel32.Bind("GetTickCount", tickCount);
  ASSERT_NE(tickCount, nullptr);
  EXPECT_EQ(::lstrcmpiA(FolderOfCode(reinterpret_cast<const void*>(tickCount)).c_str(),
                        SystemFolderPath().c_str()),
            0);
  EXPECT_GT(tickCount(), 0u);

  const qb::win::SystemLibrary tried = qb::win::SystemLibrary::TryLoad("kernel32.dll");
  TickCountFunction again = nullptr;
  EXPECT_TRUE(tried.TryBind("GetTickCount", again));
  EXPECT_EQ(again, tickCount);
}

TEST(SystemLibrary, MissingFunctionIsNullOrAnErrorNamingFunctionAndLibrary) {
  const qb::win::SystemLibrary kernel32("kernel32.dll");
  TickCountFunction function = reinterpret_cast<TickCountFunction>(&::GetTickCount);
  EXPECT_FALSE(kernel32.TryBind("QbNoSuchFunction", function));
  EXPECT_EQ(function, nullptr) << "a pointer bound before is not left behind";
  try {
    kernel32.Bind("QbNoSuchFunction", function);
    FAIL() << "no error raised";
  } catch (const qb::win::SystemError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("QbNoSuchFunction in kernel32.dll: ", 0), 0u)
        << error.what();
    EXPECT_EQ(error.Code(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
  }
}

TEST(SystemLibrary, MissingLibraryIsEmptyOrAnErrorNamingItsPath) {
  const qb::win::SystemLibrary tried = qb::win::SystemLibrary::TryLoad("qb_no_such_library.dll");
  EXPECT_FALSE(tried);
  TickCountFunction function = nullptr;
  EXPECT_FALSE(tried.TryBind("GetTickCount", function));
  try {
    qb::win::SystemLibrary library("qb_no_such_library.dll");
    FAIL() << "no error raised";
  } catch (const qb::win::SystemError& error) {
    const std::string path = SystemFolderPath() + "\\qb_no_such_library.dll: ";
    EXPECT_EQ(std::string(error.what()).rfind(path, 0), 0u) << error.what();
  }
}

// A library planted in the current folder, which a load by name would find, is never loaded.
TEST(SystemLibrary, NeverLoadsACopyFromTheCurrentFolder) {
  qb::test::ScratchFolder scratch;
  char program[MAX_PATH + 1] = {};
  ASSERT_NE(::GetModuleFileNameA(nullptr, program, MAX_PATH), 0u);
  const std::string planted = scratch / "qb_planted_library.dll";
  ASSERT_TRUE(::CopyFileA(program, planted.c_str(), FALSE));
  const CurrentFolder inScratch(scratch.path());

  EXPECT_FALSE(qb::win::SystemLibrary::TryLoad("qb_planted_library.dll"));
  EXPECT_THROW(qb::win::SystemLibrary("qb_planted_library.dll"), qb::win::SystemError);
  // The plant itself is loadable: a search by name takes it.
  const qb::win::Module byName(
      ::LoadLibraryExA("qb_planted_library.dll", nullptr, DONT_RESOLVE_DLL_REFERENCES));
  EXPECT_TRUE(byName) << "the fixture plants nothing a search would find";
}

}  // namespace
