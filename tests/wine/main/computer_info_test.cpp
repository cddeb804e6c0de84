#include "main/pcinfo/computer_info_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "main/pcinfo/wmi_source_win.h"
#include "scratch_folder.h"
#include "shared/win/com_win.h"
#include "wmi_reference.h"

namespace {

using qb::test::ReadWmi;
using qb::test::WmiAnswer;

class PCInfo : public ::testing::Test {
  qb::win::ComApartment com_;
};

bool WindowsIs64Bit() {
  SYSTEM_INFO info{};
  ::GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
         info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
}

constexpr bool kProcess64Bit = sizeof(void*) == 8;

// What a value query must leave in a result that held `before`, given what WMI holds: a
// failing query empties it, a query without instances leaves it, else the last instance wins
// (Null is empty, and so is "NONE" in root\WMI).
std::string ExpectedResult(const WmiAnswer& answer, const std::string& before, bool rootWmi) {
  if (answer.failed) return "";
  if (answer.values.empty()) return before;
  const std::optional<std::string>& last = answer.values.back();
  if (!last || (rootWmi && *last == "NONE")) return "";
  return *last;
}

// Class and property names are ASCII.
using qb::test::Wide;

std::string Describe(const WmiAnswer& answer) {
  if (answer.failed) return "WMI: the query fails";
  std::string text = "WMI: " + std::to_string(answer.values.size()) + " instance(s)";
  for (const auto& value : answer.values) text += value ? " '" + *value + "'" : " Null";
  return text;
}

TEST_F(PCInfo, GathersTheFactsOfThisComputer) {
  const qb::main::PCInfoController controller;
  const qb::main::ComputerFacts& facts = controller.Facts();
  char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof computer;
  ASSERT_TRUE(::GetComputerNameA(computer, &size));
  EXPECT_STRCASEEQ(facts.ComputerName.c_str(), computer);
  EXPECT_EQ(facts.OSArchitecture, kProcess64Bit || WindowsIs64Bit() ? "64bits" : "32bits");

  // Each fact starts empty and takes the value of its source.
  const struct {
    std::string qb::main::ComputerFacts::*fact;
    const char* class_name;
    const char* property;
  } sources[] = {
      {&qb::main::ComputerFacts::ComputerName, "Win32_ComputerSystem", "Name"},
      {&qb::main::ComputerFacts::OperatingSystem, "Win32_OperatingSystem", "Caption"},
      {&qb::main::ComputerFacts::Manufacturer, "Win32_ComputerSystem", "Manufacturer"},
      {&qb::main::ComputerFacts::Bios, "Win32_BIOS", "SMBIOSBIOSVersion"},
      {&qb::main::ComputerFacts::OSVersion, "Win32_OperatingSystem", "Version"},
      {&qb::main::ComputerFacts::MaxProcessMemorySize, "Win32_OperatingSystem",
       "MaxProcessMemorySize"},
      {&qb::main::ComputerFacts::IdentifyingNumber, "Win32_ComputerSystemProduct",
       "IdentifyingNumber"},
      {&qb::main::ComputerFacts::CSProductVersion, "Win32_ComputerSystemProduct", "Version"},
  };
  for (const auto& source : sources) {
    const WmiAnswer answer =
        ReadWmi(L"root\\cimv2", Wide(source.class_name).c_str(), Wide(source.property).c_str());
    EXPECT_EQ(facts.*source.fact, ExpectedResult(answer, "", false))
        << source.class_name << "." << source.property << ": " << Describe(answer);
  }
  // The computer and its system are always there: the comparisons above are not all empty.
  EXPECT_FALSE(ReadWmi(L"root\\cimv2", L"Win32_OperatingSystem", L"Caption").values.empty());

  std::cout << "ComputerName=" << facts.ComputerName
            << "\nOperatingSystem=" << facts.OperatingSystem << "\nModel=" << facts.Model
            << "\nManufacturer=" << facts.Manufacturer
            << "\nOSArchitecture=" << facts.OSArchitecture << "\nBios=" << facts.Bios
            << "\nOSVersion=" << facts.OSVersion
            << "\nMaxProcessMemorySize=" << facts.MaxProcessMemorySize
            << "\nIdentifyingNumber=" << facts.IdentifyingNumber
            << "\nCSProductVersion=" << facts.CSProductVersion << "\n";
}

TEST_F(PCInfo, IsWow64OnlyForA32BitProcessOn64BitWindows) {
  EXPECT_EQ(qb::main::IsWow64(), !kProcess64Bit && WindowsIs64Bit());
}

int __stdcall FailingIsWow64(void*, int*) { return FALSE; }
int __stdcall EmulatedIsWow64(void*, int* wow64) {
  *wow64 = TRUE;
  return TRUE;
}
int __stdcall SilentIsWow64(void*, int*) { return TRUE; }

TEST(IsWow64Using, AnswersFromTheFunctionOrFalseWithoutIt) {
  EXPECT_FALSE(qb::main::IsWow64Using(nullptr));
  EXPECT_TRUE(qb::main::IsWow64Using(EmulatedIsWow64));
  EXPECT_FALSE(qb::main::IsWow64Using(SilentIsWow64));  // the flag is preset, never read unset
}

TEST(IsWow64Using, FailingQueryRaisesInvalidHandle) {
  try {
    qb::main::IsWow64Using(FailingIsWow64);
    FAIL() << "no error raised";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Invalid handle");
  }
}

TEST_F(PCInfo, LastInstanceWins) {
  const WmiAnswer drives = ReadWmi(L"root\\cimv2", L"Win32_LogicalDisk", L"DeviceID");
  ASSERT_FALSE(drives.failed);
  if (drives.values.size() < 2) GTEST_SKIP() << "fewer than two logical disks";
  std::string result = "previous";
  qb::main::GetCIMV2Value("", "Win32_LogicalDisk", "DeviceID", result);
  EXPECT_EQ(result, drives.values.back().value_or("")) << Describe(drives);
}

// Every query returns normally and leaves in its result what WMI's own answer calls for,
// whether the class is unknown, has no instances, lacks the property or holds a value (Wine
// has no MS_SystemInformation instances and lacks some properties of the others).
TEST_F(PCInfo, ResultFollowsWhatWmiHolds) {
  const struct {
    bool root_wmi;
    const char* class_name;
    const char* property;
  } queries[] = {
      {false, "Win32_ComputerSystem", "NoSuchProperty"},
      {false, "Quillborne_NoSuchClass", "Name"},
      {true, "Win32_ComputerSystem", "Name"},  // a class of root\cimv2 only
      {true, "MS_SystemInformation", "SystemProductName"},
      {true, "MS_SystemInformation", "SystemFamily"},
      {true, "MS_SystemInformation", "SystemVersion"},
      {true, "MS_SystemInformation", "SystemSKU"},
      {false, "Win32_ComputerSystem", "Model"},
      {false, "Win32_ComputerSystemProduct", "Name"},
      {false, "Win32_ComputerSystemProduct", "SKUNumber"},
      {false, "Win32_BIOS", "BIOSVersion"},
      {false, "Win32_OperatingSystem", "MaxProcessMemorySize"},
      {false, "Win32_Printer", "Name"},
  };
  bool sawFailure = false, sawNoInstance = false, sawValue = false;
  for (const auto& query : queries) {
    const WmiAnswer answer = ReadWmi(query.root_wmi ? L"root\\WMI" : L"root\\cimv2",
                                     Wide(query.class_name).c_str(), Wide(query.property).c_str());
    std::string result = "previous";
    if (query.root_wmi) {
      EXPECT_NO_THROW(qb::main::GetWMIValue("", query.class_name, query.property, result));
    } else {
      EXPECT_NO_THROW(qb::main::GetCIMV2Value("", query.class_name, query.property, result));
    }
    EXPECT_EQ(result, ExpectedResult(answer, "previous", query.root_wmi))
        << (query.root_wmi ? "root\\WMI " : "root\\cimv2 ") << query.class_name << "."
        << query.property << ": " << Describe(answer);
    sawFailure |= answer.failed;
    sawNoInstance |= !answer.failed && answer.values.empty();
    sawValue |= !answer.failed && !answer.values.empty();
  }
  // Where one of the three answers never occurs, its rule went untested: say so.
  EXPECT_TRUE(sawFailure && sawNoInstance && sawValue)
      << "failure " << sawFailure << ", no instance " << sawNoInstance << ", value " << sawValue;
}

TEST_F(PCInfo, UnreachableServerEmptiesTheResult) {
  std::string result = "previous";
  qb::main::GetCIMV2Value("\\\\no-such-host.invalid", "Win32_ComputerSystem", "Name", result);
  EXPECT_EQ(result, "");
}

// The model starts with Win32_ComputerSystem.Model whatever detail follows.
TEST_F(PCInfo, ModelStartsWithTheComputerSystemModel) {
  const WmiAnswer model = ReadWmi(L"root\\cimv2", L"Win32_ComputerSystem", L"Model");
  const std::string expected = ExpectedResult(model, "", false);
  ASSERT_NE(expected, "") << Describe(model);
  const qb::main::PCInfoController controller;
  EXPECT_EQ(controller.Facts().Model.compare(0, expected.size(), expected), 0)
      << controller.Facts().Model << " / " << expected;
}

}  // namespace
