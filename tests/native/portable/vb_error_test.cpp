#include "portable/support/vb_error.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A VbError ends an operation like any qb::Error; its number, source and description stay as
// raised for the error box, and what() gives "source: description" in ASCII for diagnostics.
TEST(VbError, IsAnErrorKeepingItsPartsAndNamingTheRoutine) {
  const struct {
    long number;
    std::wstring source, description;
    std::string what;
  } cases[] = {
      {75, L"file - WriteTextFile", L"C:\\x\\log.txt: Access is denied.",
       "file - WriteTextFile: C:\\x\\log.txt: Access is denied."},
      {5, L"clsIniFile - WriteKeyValue", L"C:\\caf\u00e9\\info.txt: \u6587",
       "clsIniFile - WriteKeyValue: C:\\caf?\\info.txt: ?"},
      {7, L"", L"", ": "},
  };
  for (const auto& c : cases) {
    try {
      throw qb::portable::VbError(c.number, c.source, c.description);
    } catch (const qb::Error& error) {
      EXPECT_EQ(std::string(error.what()), c.what);
      const auto* raised = dynamic_cast<const qb::portable::VbError*>(&error);
      ASSERT_NE(raised, nullptr);
      EXPECT_EQ(raised->number, c.number);
      EXPECT_EQ(raised->source, c.source);
      EXPECT_EQ(raised->description, c.description);
    }
  }
}

}  // namespace
