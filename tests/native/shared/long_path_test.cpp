/*
 * Checks that LongPathForm prefixes drive paths, rewrites network shares into the UNC long form,
 * and leaves paths that already carry a long or device prefix as they are.
 */
#include "shared/long_path.h"

#include <gtest/gtest.h>

namespace {

TEST(LongPathForm, PrefixesDrivePathsAndRewritesNetworkShares) {
  const struct {
    const wchar_t* full;
    const wchar_t* expected;
  } cases[] = {
      {L"C:\\users\\me\\Temp\\quillborne\\driver.html",
       L"\\\\?\\C:\\users\\me\\Temp\\quillborne\\driver.html"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"\\\\server\\share\\quillborne\\driver.html",
       L"\\\\?\\UNC\\server\\share\\quillborne\\driver.html"},
      // already long or a device path: a second prefix would name another file
      {L"\\\\?\\C:\\a\\b.txt", L"\\\\?\\C:\\a\\b.txt"},
      {L"\\\\?\\UNC\\server\\share\\b.txt", L"\\\\?\\UNC\\server\\share\\b.txt"},
      {L"\\\\.\\C:\\a\\b.txt", L"\\\\.\\C:\\a\\b.txt"},
  };
  // The full path is streamed after a failed comparison so the report names the failing case.
  for (const auto& c : cases) EXPECT_EQ(qb::LongPathForm(c.full), c.expected) << c.full;
}

}  // namespace
