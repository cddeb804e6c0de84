#include "portable/pcinfo/computer_info_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <iostream>
#include <iterator>
#include <numeric>
#include <regex>
#include <string>
#include <vector>

#include "pcinfo_progress.h"
#include "portable/pcinfo/computer_fallbacks_win.h"
#include "portable/pcinfo/wmi_source_win.h"
#include "shared/win/ansi_win.h"
#include "shared/win/com_win.h"
#include "shared/win/wmi_win.h"

namespace {

using qb::portable::test::pcinfo::RecordingProgress;

constexpr bool kProcess64Bit = sizeof(void*) == 8;

bool WindowsIs64Bit() {
  SYSTEM_INFO info{};
  ::GetNativeSystemInfo(&info);
  return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
         info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
}

std::string ComputerNameA() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  EXPECT_TRUE(::GetComputerNameA(name, &size));
  return std::string(name, size);
}

// Every value of the property in the class, as this test reads it through the WMI locator.
std::vector<std::string> WmiValues(const wchar_t* wmiNamespace, const wchar_t* className,
                                   const wchar_t* property) {
  std::vector<std::string> values;
  qb::win::ForEachWmiObject(L"", wmiNamespace, std::wstring(L"SELECT * FROM ") + className, 0,
                            [&](const qb::win::WmiObject& object) {
                              values.push_back(object.Text(property).value_or(""));
                            });
  return values;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? ""
                                    : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class ComputerInfoHere : public ::testing::Test {
  qb::win::ComApartment com_;
};

TEST_F(ComputerInfoHere, IsAWellFormedBlockWithThisComputersName) {
  RecordingProgress progress;
  const std::string block = qb::win::ToAnsi(qb::portable::GetComputerInfo(progress));
  std::cout << "GetComputerInfo:" << block << "\n";

  const std::string architecture = kProcess64Bit || WindowsIs64Bit() ? "64bits" : "32bits";
  const std::regex shape(
      "(\r\nbios=[^\r\n]*)*"
      "\r\nCSName=" +
      ComputerNameA() +
      "\r\nCaption=[^\r\n]+\r\nVersion=[^\r\n]+"
      "\r\nMaxProcessMemorySize=[0-9]*"
      "\r\nOSArchitecture=" +
      architecture +
      "(\r\nIdentifyingNumber=[^\r\n]*\r\nCSProuctVersion=[^\r\n]*)*"
      "(\r\nModel=[^\r\n]*\r\nManufacturer=[^\r\n]*)*");
  EXPECT_TRUE(std::regex_match(block, shape)) << block;

  // One model line per computer system, led by its Model as this test reads it.
  const auto models = WmiValues(L"root\\cimv2", L"Win32_ComputerSystem", L"Model");
  ASSERT_FALSE(models.empty());
  EXPECT_NE(block.find("\r\nModel=" + models.front()), std::string::npos) << block;

  EXPECT_EQ(progress.statuses, std::vector<std::wstring>{L"Getting Hardware Info"});
  EXPECT_EQ(progress.logs.size(), 7u);
  EXPECT_EQ(progress.yields, 7);  // one object in each of the three classes
}

TEST_F(ComputerInfoHere, StopFlagGivesEmptyText) {
  for (const int stopAt : {1, 4, 7}) {
    RecordingProgress progress(stopAt);
    EXPECT_EQ(qb::portable::GetComputerInfo(progress), L"") << "stop at yield " << stopAt;
    EXPECT_EQ(progress.yields, stopAt);
  }
}

// Wine has no MS_SystemInformation object: the description then comes from the product.
TEST_F(ComputerInfoHere, ModelDescriptionsFollowTheirClasses) {
  const auto firmware = WmiValues(L"root\\WMI", L"MS_SystemInformation", L"SystemFamily");
  const std::string model = qb::win::ToAnsi(qb::portable::GetComputerModel());
  const std::string modelV2 = qb::win::ToAnsi(qb::portable::GetComputerModelV2());
  std::cout << "MS_SystemInformation objects: " << firmware.size() << "\nGetComputerModel=" << model
            << "\nGetComputerModelV2=" << modelV2 << "\n";
  if (firmware.empty()) {
    EXPECT_EQ(model, "");
  }

  const auto versions = WmiValues(L"root\\cimv2", L"Win32_ComputerSystemProduct", L"Version");
  const auto skus = WmiValues(L"root\\cimv2", L"Win32_ComputerSystemProduct", L"SKUNumber");
  ASSERT_EQ(versions.size(), 1u);
  ASSERT_EQ(skus.size(), 1u);
  EXPECT_EQ(modelV2, Trimmed(versions[0] + (skus[0].empty() ? "" : "-SKU: " + skus[0])));
}

TEST(ComputerFallbacks, LocalComputerNameIsTheNetbiosName) {
  EXPECT_EQ(qb::win::ToAnsi(qb::portable::GetLocalComputerName()), ComputerNameA());
}

TEST(ComputerFallbacks, WindowsProductNameComesFromTheRegistry) {
  char name[256] = {};
  DWORD size = sizeof name;
  ASSERT_EQ(::RegGetValueA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                           "ProductName", RRF_RT_REG_SZ, nullptr, name, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(qb::win::ToAnsi(qb::portable::GetWindowsProductName()), name);
  EXPECT_STRNE(name, "");
}

int __stdcall Emulated(void*, int* wow64) {
  *wow64 = TRUE;
  return TRUE;
}
int __stdcall Failing(void*, int* wow64) {
  *wow64 = TRUE;  // a failing call's output is not to be trusted
  return FALSE;
}
int __stdcall Silent(void*, int*) { return TRUE; }

TEST(ComputerFallbacks, IsWow64OnlyFor32BitProcessesOn64BitWindows) {
  EXPECT_EQ(qb::portable::IsWow64(), !kProcess64Bit && WindowsIs64Bit());
  EXPECT_FALSE(qb::portable::IsWow64Using(nullptr));
  EXPECT_TRUE(qb::portable::IsWow64Using(Emulated));
  EXPECT_FALSE(qb::portable::IsWow64Using(Failing));
  EXPECT_FALSE(qb::portable::IsWow64Using(Silent));  // the flag is preset, never read unset
}

// --- the moniker adapter ---

class Monikers : public ::testing::Test {
 protected:
  qb::win::ComApartment com_;
  qb::portable::SystemWmiMonikers wmi_;
};

TEST_F(Monikers, UnknownNamespaceCannotBeBound) {
  EXPECT_EQ(wmi_.Open(L"winmgmts:\\\\.\\root\\NoSuchNamespace"), nullptr);
  EXPECT_EQ(wmi_.Open(L"no-such-moniker:"), nullptr);
}

TEST_F(Monikers, ValuesComeAsNullTextOrList) {
  auto services = wmi_.Open(L"winmgmts:\\\\.\\root\\cimv2");
  ASSERT_NE(services, nullptr);
  auto systems = services->ExecQuery(L"SELECT * FROM Win32_ComputerSystem",
                                     qb::portable::kWmiDefaultQueryFlags);
  ASSERT_TRUE(systems);
  ASSERT_EQ(systems->size(), 1u);
  const qb::portable::WmiItem& system = *systems->front();
  EXPECT_EQ(system.Property(L"NoSuchProperty"), std::nullopt);
  EXPECT_EQ(system.Property(L"Name"), qb::portable::WmiValue(qb::win::FromAnsi(ComputerNameA())));
  // A number comes as its decimal text.
  const auto processors = qb::portable::PropertyText(&system, L"NumberOfProcessors");
  ASSERT_TRUE(processors);
  EXPECT_TRUE(std::regex_match(qb::win::ToAnsi(*processors), std::regex("[1-9][0-9]*")));

  auto adapters =
      services->ExecQuery(L"Select * from Win32_NetworkAdapterConfiguration Where IPEnabled = True",
                          qb::portable::kWmiDefaultQueryFlags);
  ASSERT_TRUE(adapters);
  // IPAddress is an array, or Null for an adapter without an address (Wine's dummy ones).
  int lists = 0;
  for (const auto& adapter : *adapters) {
    const auto addresses = adapter->Property(L"IPAddress");
    ASSERT_TRUE(addresses);
    if (std::holds_alternative<std::monostate>(*addresses)) continue;
    const auto* list = std::get_if<std::vector<std::wstring>>(&*addresses);
    ASSERT_NE(list, nullptr) << "IPAddress is no array";
    ASSERT_FALSE(list->empty());
    ++lists;
    const auto joined = qb::portable::PropertyJoined(adapter.get(), L"IPAddress");
    ASSERT_TRUE(joined);
    EXPECT_EQ(*joined, std::accumulate(std::next(list->begin()), list->end(), list->front(),
                                       [](const std::wstring& a, const std::wstring& b) {
                                         return a + L"," + b;
                                       }));
    EXPECT_EQ(qb::portable::PropertyText(adapter.get(), L"IPAddress"), std::nullopt);
  }
  if (lists == 0) GTEST_SKIP() << "no adapter with an IP address";
}

TEST_F(Monikers, NullValueIsNull) {
  auto services = wmi_.Open(L"winmgmts:\\\\.\\root\\cimv2");
  ASSERT_NE(services, nullptr);
  auto products = services->ExecQuery(L"SELECT * FROM Win32_ComputerSystemProduct",
                                      qb::portable::kWmiForwardOnlyFlags);
  ASSERT_TRUE(products);
  ASSERT_FALSE(products->empty());
  const auto sku = products->front()->Property(L"SKUNumber");
  ASSERT_TRUE(sku);
  const auto expected = WmiValues(L"root\\cimv2", L"Win32_ComputerSystemProduct", L"SKUNumber");
  if (std::holds_alternative<std::monostate>(*sku)) {
    EXPECT_EQ(expected.front(), "");
  } else {
    EXPECT_EQ(qb::win::ToAnsi(std::get<std::wstring>(*sku)), expected.front());
  }
}

TEST_F(Monikers, QueryOfAnUnknownClassIsNoResult) {
  auto services = wmi_.Open(L"winmgmts:\\\\.\\root\\cimv2");
  ASSERT_NE(services, nullptr);
  const auto result =
      services->ExecQuery(L"SELECT * FROM NoSuchClass", qb::portable::kWmiDefaultQueryFlags);
  EXPECT_TRUE(!result || result->empty());
}

}  // namespace
