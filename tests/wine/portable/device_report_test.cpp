#include "portable/devices/device_report_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver_key_fixture.h"
#include "portable/devices/device_report.h"
#include "portable/devices/device_walk_win.h"
#include "scratch_folder.h"

namespace {

using qb::test::kSystemClassKey;
using qb::test::TestDevice;
using Lines = std::vector<std::wstring>;

using qb::test::Wide;

class Recording : public qb::portable::ScanProgress {
 public:
  void SetStatus(const std::wstring& text) override { statuses.push_back(text); }
  void WriteLog(const std::wstring& message) override { logs.push_back(message); }
  void AppendTrace(const std::wstring& line) override { traces.push_back(line); }
  void DoEvents() override {}
  bool StopRequested() const override { return false; }
  void ShowMessage(const std::wstring& text) override { boxes.push_back(text); }

  Lines statuses, logs, traces, boxes;
};

class PortableDeviceReport : public qb::test::DriverKeyFixture {
 protected:
  // A lower-case driver key below the System class, as the system writes them.
  static std::string NewDriverKey(const std::string& name) {
    std::string key = DriverKeyFixture::NewDriverKey(name);
    std::transform(key.begin(), key.end(), key.begin(), [](char c) {
      return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return key;
  }

  std::wstring Report() {
    qb::portable::SystemDeviceSource source;
    qb::portable::DeviceManagerApi api(
        source, progress_, [this](const std::wstring& text) { boxes_.push_back(text); });
    return api.GetDriverReport();
  }

  Recording progress_;
  Lines boxes_;
};

// The record whose name field is `name`, from "driver_" to the end of its line; "" if none.
std::wstring RecordNamed(const std::wstring& report, const std::wstring& name) {
  std::wstring found;
  for (std::size_t at = report.find(L"\r\ndriver_"); at != std::wstring::npos;) {
    const std::size_t next = report.find(L"\r\ndriver_", at + 2);
    const std::wstring record =
        report.substr(at + 2, next == std::wstring::npos ? next : next - at - 2);
    const std::size_t equals = record.find(L'=');
    if (record.compare(equals + 1, name.size() + 3, name + L"[;]") == 0) {
      EXPECT_EQ(found, L"") << "listed twice: " << std::string(name.begin(), name.end());
      found = record.substr(equals + 1);
    }
    at = next;
  }
  return found;
}

// The trace lines from the separator before `name` up to the next separator.
Lines TraceOf(const Lines& traces, const std::wstring& name) {
  const std::wstring separator(51, L'=');
  for (std::size_t i = 1; i < traces.size(); ++i) {
    if (traces[i] != name || traces[i - 1] != separator) continue;
    Lines lines(traces.begin() + static_cast<std::ptrdiff_t>(i - 1), traces.end());
    const auto end = std::find(lines.begin() + 1, lines.end(), separator);
    return Lines(lines.begin(), end);
  }
  return {};
}

TEST_F(PortableDeviceReport, RealWalkGivesTheRecordAndTraceOfATestDevice) {
  TestDevice device;
  device.friendly_name = "Driven_" + UniqueName("full");
  device.description = "not used";
  device.hardware_ids = {"QBTEST\\DRIVEN&REV_01", "QBTEST\\DRIVEN"};
  device.compatible_ids = {"QBTEST\\GENERIC"};
  device.driver_key = NewDriverKey("full");
  {
    qb::win::RegKey key = CreateDriverKey("CurrentControlSet", device.driver_key);
    qb::test::SetStringValue(key.get(), "DriverVersion", " 10.0.1.7 ");
    qb::test::SetStringValue(key.get(), "DriverDate", "3-9-2021");
    qb::test::SetStringValue(key.get(), "ProviderName", "Provider, Inc.");
    qb::test::SetStringValue(key.get(), "InfPath", "oem42.inf");
    qb::test::SetStringValue(key.get(), "MatchingDeviceId", "qbtest\\driven");
  }
  Add(device, "full");
  const std::wstring name = Wide(device.friendly_name);
  const std::wstring report = Report();

  const std::wstring record = RecordNamed(report, name);
  const std::wstring driverKey = Wide(device.driver_key);
  EXPECT_EQ(record, name +
                        L"[;]10.0.1.7[;]Provider, Inc.[;]3-9-2021[;]QBTEST\\DRIVEN&REV_01,"
                        L"[;]QBTEST\\DRIVEN&REV_01,\\" +
                        driverKey +
                        L"[;]System[;]oem42.inf[;]QBTEST\\DRIVEN&REV_01,QBTEST\\DRIVEN,"
                        L"[;]QBTEST\\GENERIC,[;]qbtest\\driven[;]0");
  EXPECT_EQ(TraceOf(progress_.traces, name),
            (Lines{std::wstring(51, L'='), name, L"HWID: QBTEST\\DRIVEN&REV_01,QBTEST\\DRIVEN,",
                   L"COMPATIBLEIDS: QBTEST\\GENERIC,", L"sDeviceID: QBTEST\\DRIVEN&REV_01,",
                   L"sDriverVersion: 10.0.1.7", L"sDriverDate: 3-9-2021",
                   L"sManufacturer: Provider, Inc.", L"sInfName: oem42.inf",
                   L"sMatchingDeviceID: qbtest\\driven", L"sDeviceClass: System", L"ErrorCode:0"}));
  EXPECT_NE(std::find(progress_.statuses.begin(), progress_.statuses.end(), name),
            progress_.statuses.end());
  // The class GUID as the system stores it (Wine: upper case).
  const std::wstring logLine = name + L":" + Wide(kSystemClassKey);
  EXPECT_EQ(std::count_if(progress_.logs.begin(), progress_.logs.end(),
                          [&logLine](const std::wstring& log) {
                            return ::lstrcmpiW(log.c_str(), logLine.c_str()) == 0;
                          }),
            1);
  ASSERT_GE(progress_.logs.size(), 2u);
  EXPECT_EQ(Lines(progress_.logs.end() - 2, progress_.logs.end()),
            (Lines{L"Finishing getting drivers", L"DONE WITH DRIVER"}));
  // The records are numbered from 1 without a gap.
  std::size_t count = 0;
  for (std::size_t at = report.find(L"\r\ndriver_"); at != std::wstring::npos;
       at = report.find(L"\r\ndriver_", at + 2)) {
    const std::wstring number = std::to_wstring(++count);
    EXPECT_EQ(report.substr(at + 9, number.size() + 1), number + L"=");
  }
  EXPECT_GE(count, 1u);
}

// Property values around the size the device source reads at once: each comes whole, whether
// one call or the size query and a read fetched it.
TEST_F(PortableDeviceReport, PropertiesShortAndLongerThanOneReadComeWhole) {
  struct Case {
    const char* label;
    std::size_t id_count;  // hardware IDs of 60 characters: 61 bytes each with the NUL
  };
  const Case cases[] = {{"one", 1}, {"just_under", 16}, {"just_over", 17}, {"long", 60}};
  for (const Case& c : cases) {
    TestDevice device;
    device.friendly_name = std::string("Sized_") + c.label + "_" + UniqueName(c.label);
    device.description = std::string(1500, 'd');  // read only when the name is empty
    for (std::size_t i = 0; i < c.id_count; ++i) {
      std::string id = "QBTEST\\SIZED_" + std::to_string(i) + "_";
      id.resize(60, static_cast<char>('A' + i % 26));
      device.hardware_ids.push_back(id);
    }
    device.compatible_ids = {std::string(1100, 'c')};
    Add(device, c.label);
  }
  const std::wstring report = Report();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::wstring ids;
    for (std::size_t i = 0; i < c.id_count; ++i) {
      std::string id = "QBTEST\\SIZED_" + std::to_string(i) + "_";
      id.resize(60, static_cast<char>('A' + i % 26));
      ids += Wide(id) + L",";
    }
    const std::wstring name = Wide(std::string("Sized_") + c.label + "_" + UniqueName(c.label));
    const std::wstring record = RecordNamed(report, name);
    EXPECT_NE(record.find(L"[;]" + ids + L"[;]" + std::wstring(1100, L'c') + L",[;]"),
              std::wstring::npos)
        << std::string(record.begin(), record.end()).substr(0, 300);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PortableDeviceReport, NumberValueSecondControlSetNoDriverNoIdsAndNoName) {
  // A driver value stored as a number comes back in decimal.
  TestDevice numbered;
  numbered.friendly_name = "Numbered_" + UniqueName("numbered");
  numbered.hardware_ids = {"QBTEST\\NUMBERED"};
  numbered.driver_key = NewDriverKey("numbered");
  {
    qb::win::RegKey key = CreateDriverKey("CurrentControlSet", numbered.driver_key);
    qb::test::SetDwordValue(key.get(), "DriverVersion", 0x01020304);
    qb::test::SetStringValue(key.get(), "InfPath", "oem43.inf");
  }
  // No driver key: the path field ends with the backslash.
  TestDevice driverless;
  driverless.friendly_name = "Driverless_" + UniqueName("driverless");
  driverless.hardware_ids = {"QBTEST\\DRIVERLESS"};
  // No hardware IDs: traced by name, no record.
  TestDevice noIds;
  noIds.friendly_name = "NoIds_" + UniqueName("noids");
  noIds.compatible_ids = {"QBTEST\\GENERIC"};
  // Neither friendly name nor description.
  TestDevice nameless;
  nameless.hardware_ids = {"QBTEST\\NAMELESS_" + UniqueName("nameless")};

  Add(numbered, "numbered");
  Add(driverless, "driverless");
  Add(noIds, "noids");
  Add(nameless, "nameless");
  const std::wstring report = Report();

  EXPECT_EQ(RecordNamed(report, Wide(numbered.friendly_name)),
            Wide(numbered.friendly_name) +
                L"[;]16909060[;][;][;]QBTEST\\NUMBERED,[;]QBTEST\\NUMBERED,\\" +
                Wide(numbered.driver_key) + L"[;]System[;]oem43.inf[;]QBTEST\\NUMBERED,[;][;][;]0");
  EXPECT_EQ(RecordNamed(report, Wide(driverless.friendly_name)),
            Wide(driverless.friendly_name) +
                L"[;][;][;][;]QBTEST\\DRIVERLESS,[;]QBTEST\\DRIVERLESS,\\"
                L"[;]System[;][;]QBTEST\\DRIVERLESS,[;][;][;]0");
  EXPECT_EQ(RecordNamed(report, Wide(noIds.friendly_name)), L"");
  EXPECT_EQ(TraceOf(progress_.traces, Wide(noIds.friendly_name)),
            (Lines{std::wstring(51, L'='), Wide(noIds.friendly_name)}));
  const std::wstring namelessId = Wide(nameless.hardware_ids[0]) + L",";
  EXPECT_NE(report.find(L"=Unknown Device[;][;][;][;]" + namelessId + L"[;]" + namelessId + L"\\"),
            std::wstring::npos);
}

TEST_F(PortableDeviceReport, DriverValuesFallBackToControlSet002) {
  TestDevice device;
  device.friendly_name = "Fallback_" + UniqueName("fallback");
  device.hardware_ids = {"QBTEST\\FALLBACK"};
  device.driver_key = NewDriverKey("fallback");
  {
    qb::win::RegKey key = CreateSecondSetDriverKey(device.driver_key);
    qb::test::SetStringValue(key.get(), "DriverVersion", "2.0.0.2");
    qb::test::SetStringValue(key.get(), "InfPath", "oem2.inf");
    qb::test::SetStringValue(key.get(), "ProviderName", "Second Set");
  }
  if (CurrentSetIsTheSecondSet(device.driver_key))
    GTEST_SKIP() << "CurrentControlSet is ControlSet002 here";
  {
    // The current set has the key, with an empty version: that falls back too.
    qb::win::RegKey key = CreateDriverKey("CurrentControlSet", device.driver_key);
    qb::test::SetStringValue(key.get(), "DriverVersion", "");
    qb::test::SetStringValue(key.get(), "ProviderName", "First Set");
  }
  Add(device, "fallback");
  const std::wstring record = RecordNamed(Report(), Wide(device.friendly_name));
  EXPECT_EQ(record, Wide(device.friendly_name) +
                        L"[;]2.0.0.2[;]First Set[;][;]QBTEST\\FALLBACK,[;]QBTEST\\FALLBACK,\\" +
                        Wide(device.driver_key) +
                        L"[;]System[;]oem2.inf[;]QBTEST\\FALLBACK,[;][;][;]0");
}

TEST(PortableDeviceSource, MachineValuesAsText) {
  const std::string path =
      "Software\\QuillborneTest\\DeviceSource_" + std::to_string(::GetCurrentProcessId());
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
            ERROR_SUCCESS);
  qb::test::SetStringValue(key, "text", "Ger\xe4t ");
  qb::test::SetDwordValue(key, "number", 0xFFFFFFFF);
  const BYTE bytes[] = {'a', 'b', 'c'};
  ASSERT_EQ(::RegSetValueExA(key, "bytes", 0, REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
  const char multi[] = "a.inf\0b.inf\0";
  ASSERT_EQ(::RegSetValueExA(key, "multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(multi),
                             sizeof multi),
            ERROR_SUCCESS);
  ::RegCloseKey(key);

  qb::portable::SystemDeviceSource source;
  const std::wstring widePath = Wide(path);
  EXPECT_EQ(source.ReadMachineValue(widePath, L"text"), L"Ger\u00e4t ");
  EXPECT_EQ(source.ReadMachineValue(widePath, L"number"), L"4294967295");
  EXPECT_EQ(source.ReadMachineValue(widePath, L"bytes"), L"abc");
  EXPECT_EQ(source.ReadMachineValue(widePath, L"multi"), L"");  // too long for a number
  EXPECT_EQ(source.ReadMachineValue(widePath, L"missing"), L"");
  EXPECT_EQ(source.ReadMachineValue(widePath + L"\\missing", L"text"), L"");

  ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, path.c_str());
  ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\QuillborneTest");  // only when empty
}

TEST(PortableDeviceSource, PropertiesOfTheCurrentDeviceAndItsPresetStatus) {
  qb::portable::SystemDeviceSource source;
  std::unique_ptr<qb::portable::DeviceList> list = source.OpenPresentDevices();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->SelectDevice(0));
  // The size query of a property every device has: the type and the size, no data.
  const qb::portable::PropertyReply query = list->ReadProperty(qb::portable::kPropertyClassGuid, 0);
  EXPECT_FALSE(query.succeeded);
  EXPECT_EQ(query.last_error, qb::portable::kErrorInsufficientBuffer);
  EXPECT_EQ(query.type, qb::portable::kRegSz);
  EXPECT_EQ(query.required_size, 39u);  // a GUID in braces and its NUL
  const qb::portable::PropertyReply value =
      list->ReadProperty(qb::portable::kPropertyClassGuid, 39);
  EXPECT_TRUE(value.succeeded);
  ASSERT_EQ(value.bytes.size(), 39u);
  EXPECT_EQ(value.bytes[0], '{');
  EXPECT_EQ(value.bytes[38], '\0');
  // This system's status query may write nothing; its outputs were preset.
  const qb::portable::NodeStatus node = list->QueryNodeStatus();
  EXPECT_EQ(node.result, 0u);
  EXPECT_EQ(node.status & qb::portable::kDnNoShowInDm, 0u);

  // Past the last device the enumeration ends.
  EXPECT_FALSE(list->SelectDevice(1000000));
}

}  // namespace
