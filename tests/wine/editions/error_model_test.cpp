// Both editions end an operation with one exception type, qb::Error, whose what() names what
// failed. The main edition's general error handler shows that text; the portable edition's
// error box shows a VbError's number and description. A failure thrown as anything else would
// slip past a handler that catches qb::Error.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "main/pcinfo/computer_info_win.h"
#include "main/support/text_file_win.h"
#include "portable/support/ini_file_win.h"
#include "portable/support/settings_win.h"
#include "scratch_folder.h"
#include "shared/error.h"
#include "shared/win/com_win.h"
#include "shared/win/wmi_win.h"

namespace {

int __stdcall FailingIsWow64(void*, int*) { return FALSE; }

// The text of the qb::Error the action ended with; nullopt when it ended otherwise.
std::optional<std::string> ErrorTextOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const qb::Error& error) {
    return std::string(error.what());
  } catch (...) {
  }
  return std::nullopt;
}

TEST(ErrorModel, FailuresThatEndAnOperationAreErrorsNamingWhatFailed) {
  qb::win::ComApartment com;
  qb::test::ScratchFolder folder;
  const std::string missing = folder / "no such folder\\drivers.html";
  const std::wstring missingWide = qb::test::Wide(missing);
  const struct {
    const char* what;
    std::function<void()> action;
    std::string textStart;
  } cases[] = {
      {"main edition's page write", [&] { qb::main::SaveTextFile(missing, "page"); },
       missing + ": "},
      {"main edition's 64-bit query", [] { qb::main::IsWow64Using(FailingIsWow64); },
       "Invalid handle"},
      {"portable edition's file write",
       [&] { qb::portable::WriteTextFile(missingWide, L"page", false); },
       "file - WriteTextFile: " + missing + ": "},
      {"portable edition's settings write",
       [&] {
         qb::portable::clsIniFile ini;
         ini.FileName(missingWide);
         ini.WriteKeyValue(L"Settings", L"email", L"a@b.c");
       },
       "clsIniFile - WriteKeyValue: " + missing + ": "},
      {"shared WMI read",
       [] {
         qb::win::ForEachWmiObject(
             L"", L"root\\cimv2", L"SELECT * FROM Win32_ComputerSystem", 0,
             [](const qb::win::WmiObject& object) { object.Text(L"NoSuchProperty"); });
       },
       ""},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> text = ErrorTextOf(c.action);
    ASSERT_TRUE(text.has_value()) << c.what << ": not ended by a qb::Error";
    EXPECT_EQ(text->rfind(c.textStart, 0), 0u) << c.what << ": " << *text;
    if (c.textStart.empty() || c.textStart.back() == ' ') {  // the reason follows what failed
      EXPECT_GT(text->size(), c.textStart.size()) << c.what << ": no reason given";
    }
  }
}

}  // namespace
