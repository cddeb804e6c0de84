#include "main/processes/process_list_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "main/processes/process_list.h"
#include "main/processes/version_strings_win.h"
#include "main/support/file_md5_win.h"
#include "shared/win/com_win.h"
#include "shared/win/handles_win.h"
#include "shared/win/wmi_win.h"
#include "tests/wine/scratch_folder.h"
#include "tests/wine/test_program_path.h"

namespace {

// What WMI says about this process's path: nullopt when the property is missing or Null.
std::optional<std::string> OwnExecutablePathFromWmi() {
  qb::win::ComApartment com;
  std::optional<std::string> path;
  const std::wstring query =
      L"SELECT * FROM Win32_Process WHERE ProcessId = " + std::to_wstring(GetCurrentProcessId());
  qb::win::ForEachWmiObject(L"", L"root\\cimv2", query, 32, [&](const qb::win::WmiObject& o) {
    try {
      path = o.Text(L"ExecutablePath");
    } catch (const qb::win::WmiError&) {
    }
  });
  return path;
}

TEST(ProcessInventory, RealInventoryBuildsWithoutError) {
  std::string text;
  ASSERT_NO_THROW(text = qb::main::GetProcessInventory());
  const std::optional<std::string> ownPath = OwnExecutablePathFromWmi();
  if (!ownPath) {
    // Wine's WMI has no ExecutablePath: every process counts as one without a path.
    EXPECT_EQ(text, "");
    return;
  }
  EXPECT_EQ(text.rfind("\r\n", 0), 0u);
  const std::string ownRecord = "\r\n" + std::to_string(GetCurrentProcessId()) + ",";
  EXPECT_NE(text.find(ownRecord), std::string::npos);
  EXPECT_NE(text.find("," + *ownPath + ",1,"), std::string::npos);
}

// The inventory tells a missing ExecutablePath from other WMI failures by this code.
TEST(ProcessInventory, MissingPropertyIsReportedAsNotFound) {
  qb::win::ComApartment com;
  long code = 0;
  qb::win::ForEachWmiObject(L"localhost", L"root\\CIMV2", L"SELECT * FROM Win32_Process", 32,
                            [&](const qb::win::WmiObject& o) {
                              try {
                                o.Text(L"NoSuchProperty");
                              } catch (const qb::win::WmiError& e) {
                                code = e.HResult();
                              }
                            });
  EXPECT_EQ(static_cast<unsigned long>(code), 0x80041002ul);  // WBEM_E_NOT_FOUND
}

// Nested use: the caller's apartment stays usable after the inventory has run.
TEST(ProcessInventory, RunsTwiceInsideACallersApartment) {
  qb::win::ComApartment com;
  EXPECT_NO_THROW(qb::main::GetProcessInventory());
  EXPECT_NO_THROW(qb::main::GetProcessInventory());
  EXPECT_NO_THROW(OwnExecutablePathFromWmi());
}

// The program files of running processes as the scan meets them (Wine's WMI gives no paths, so
// the processes are listed here by hand): one held by another program that shares nothing
// keeps its record, with an empty digest and empty version strings; one whose file is no
// longer there is left out; a plain copy is read in full.
TEST(ProcessInventory, ProgramFilesThatCannotBeOpened) {
  qb::test::ScratchFolder folder;
  const std::string original = qb::test::BuildFolder() + "Quillborne.exe";
  const std::string held = folder / "held.exe";
  const std::string gone = folder / "gone.exe";
  const std::string plain = folder / "plain.exe";
  ASSERT_TRUE(CopyFileA(original.c_str(), held.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(original.c_str(), plain.c_str(), FALSE));
  const qb::win::FileHandle holder(
      CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(holder.Valid());
  const std::string size = std::to_string(qb::main::GetFileSizeByName(original));

  const qb::main::ProcessSource processes =
      [&](const std::function<void(const qb::main::ProcessEntry&)>& visit) {
        visit({"11", "held.exe", held});
        visit({"12", "gone.exe", gone});
        visit({"13", "plain.exe", plain});
      };
  std::string text;
  ASSERT_NO_THROW(text = qb::main::BuildProcessInventoryText(
                      processes, {qb::main::GetFileSizeByName, qb::main::GetFileMD5,
                                  qb::main::ReadVersionStrings}));

  const std::string heldRecord = "\r\n11,held.exe,1," + held + ",1,," + size + "--VERSION--======";
  ASSERT_EQ(text.rfind(heldRecord, 0), 0u) << text;
  const std::string rest = text.substr(heldRecord.size());
  const std::regex plainRecord("\r\n13,plain\\.exe,1,[^,]*\\\\plain\\.exe,1,[0-9A-F]{32}," + size +
                               "--VERSION--Quillborne==Quillborne==6\\.0==6\\.0\\.0\\.1");
  EXPECT_TRUE(std::regex_match(rest, plainRecord)) << rest;
}

}  // namespace
