// The two editions share the account in %APPDATA%\quillborne\info.txt: each reads what the
// other wrote.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "main/support/settings_win.h"
#include "portable/app/account_settings_win.h"
#include "portable/support/settings_win.h"
#include "scratch_folder.h"

namespace {

// APPDATA points at a scratch folder of the test's own.
class SharedSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(qb::test::IsFolder(app_data_.path()));
    ::SetEnvironmentVariableA("APPDATA", app_data_.path().c_str());
  }
  qb::test::ScratchFolder app_data_;
};

TEST_F(SharedSettings, MainReadsThePortableAccount) {
  std::wstring password = L"secret";
  qb::portable::SaveAccountInfo(L"portable@example.com", password);
  EXPECT_EQ(qb::main::ReadSetting("email"), "portable@example.com");
  // The portable edition stores the digest; the main edition sends what is stored.
  EXPECT_EQ(qb::main::ReadSetting("password"), "5EBE2294ECD0E0F08EAB7690D2A6EE69");
}

TEST_F(SharedSettings, PortableReadsTheMainAccount) {
  qb::main::WriteSetting("email", "main@example.com");
  qb::main::WriteSetting("password", "typed in clear");
  std::wstring email, password;
  qb::portable::LoadAccountInfo(email, password);
  EXPECT_EQ(email, L"main@example.com");
  EXPECT_EQ(password, L"typed in clear");
}

}  // namespace
