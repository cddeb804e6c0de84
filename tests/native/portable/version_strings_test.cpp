#include "portable/processes/version_strings.h"

#include <gtest/gtest.h>

namespace {

// The first translation entry holds the language in its low half and the code page in its
// high half; the key names the language first.
TEST(VersionInfoTexts, TranslationKey) {
  const struct {
    std::uint32_t translation;
    const wchar_t* key;
  } cases[] = {
      {0x04B00409, L"040904B0"},                             // US English, Unicode
      {0x04E40407, L"040704E4"},                             // German, Windows-1252
      {0x00000000, L"040904E4"},                             // language 0, code page 0
      {0x04B00000, L"000004B0"},                             // language-neutral stays as it is
      {0x00000409, L"04090000"}, {0x00AB00CD, L"00CD00AB"},  // upper-case digits, zero-padded
      {0xFFFFFFFF, L"FFFFFFFF"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qb::portable::TranslationKey(c.translation), c.key) << c.key;
}

TEST(VersionInfoTexts, StringPathAndJoinedText) {
  EXPECT_EQ(qb::portable::StringFileInfoPath(L"040904E4", L"CompanyName"),
            L"\\StringFileInfo\\040904E4\\CompanyName");
  EXPECT_EQ(qb::portable::JoinVersionText(L"Co", L"Prod", L"1.0", L"1.0.0.1"),
            L"Co==Prod==1.0==1.0.0.1");
  EXPECT_EQ(qb::portable::JoinVersionText(L"", L"", L"", L""), L"======");
  EXPECT_EQ(qb::portable::JoinVersionText(L"", L"P", L"", L"F"), L"==P====F");
}

}  // namespace
