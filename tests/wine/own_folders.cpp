// Every Wine test program runs with APPDATA, TEMP and TMP of its own, in a folder under the
// prefix's temporary folder that is removed when the program ends. ctest runs several test
// programs at once in one prefix: tests that read or write the settings file, the log or the
// temporary page would otherwise see each other's files (a layout test once showed the e-mail
// that a page test had just saved).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"

namespace {

class OwnFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    root_ = std::string(temp) + "qb_process_" + std::to_string(::GetCurrentProcessId());
    qb::test::RemoveTree(root_);
    ::CreateDirectoryA(root_.c_str(), nullptr);
    Use("APPDATA", root_ + "\\AppData");
    Use("TEMP", root_ + "\\Temp");
    Use("TMP", root_ + "\\Temp");
  }
  void TearDown() override { qb::test::RemoveTree(root_); }

 private:
  static void Use(const char* variable, const std::string& folder) {
    ::CreateDirectoryA(folder.c_str(), nullptr);
    ::SetEnvironmentVariableA(variable, folder.c_str());
  }

  std::string root_;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new OwnFolders);

}  // namespace
