#include "portable/processes/set_privilege_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

HANDLE OpenOwnToken() {
  HANDLE token = nullptr;
  ::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token);
  return token;
}

// The privilege's attributes in this program's token, read back on their own; nullopt when
// the token does not hold it.
std::optional<DWORD> Attributes(const char* name) {
  LUID luid{};
  if (!::LookupPrivilegeValueA(nullptr, name, &luid)) return std::nullopt;
  HANDLE token = OpenOwnToken();
  DWORD size = 0;
  ::GetTokenInformation(token, TokenPrivileges, nullptr, 0, &size);
  std::vector<char> buffer(size, '\0');
  std::optional<DWORD> attributes;
  if (size && ::GetTokenInformation(token, TokenPrivileges, buffer.data(), size, &size)) {
    const auto* privileges = reinterpret_cast<const TOKEN_PRIVILEGES*>(buffer.data());
    for (DWORD i = 0; i < privileges->PrivilegeCount; ++i)
      if (privileges->Privileges[i].Luid.LowPart == luid.LowPart &&
          privileges->Privileges[i].Luid.HighPart == luid.HighPart)
        attributes = privileges->Privileges[i].Attributes;
  }
  ::CloseHandle(token);
  return attributes;
}

bool Enabled(const char* name) { return Attributes(name).value_or(0) & SE_PRIVILEGE_ENABLED; }

// Each step from either state ends in the wanted state; switching on from off (where the
// system reports no previous state) gives exactly "enabled", nothing stray.
TEST(SetPrivilege, DebugPrivilegeFollowsTheFlag) {
  const std::optional<DWORD> original = Attributes("SeDebugPrivilege");
  if (!original) GTEST_SKIP() << "this token does not hold SeDebugPrivilege";
  for (bool enable : {false, false, true, true, false, true}) {
    EXPECT_TRUE(qb::portable::SetDebugPrivilege(enable)) << enable;
    EXPECT_EQ(Enabled("SeDebugPrivilege"), enable) << enable;
    EXPECT_TRUE(Attributes("SeDebugPrivilege").has_value()) << "the privilege was removed";
  }
  EXPECT_EQ(*Attributes("SeDebugPrivilege") & ~DWORD(SE_PRIVILEGE_ENABLED_BY_DEFAULT),
            DWORD(SE_PRIVILEGE_ENABLED));
  qb::portable::SetDebugPrivilege(*original & SE_PRIVILEGE_ENABLED);
}

TEST(SetPrivilege, UnknownPrivilegeIsRefused) {
  HANDLE token = OpenOwnToken();
  ASSERT_NE(token, nullptr);
  EXPECT_FALSE(qb::portable::SetPrivilege(token, "SeNoSuchPrivilege", true));
  ::CloseHandle(token);
}

// A token opened without the right to adjust it cannot be changed.
TEST(SetPrivilege, TokenWithoutAdjustRightIsRefused) {
  HANDLE token = nullptr;
  ASSERT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
  EXPECT_FALSE(qb::portable::SetPrivilege(token, "SeDebugPrivilege", true));
  ::CloseHandle(token);
}

}  // namespace
