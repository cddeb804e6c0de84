/*
 * Tests DeviceManagerApi. It walks the present devices of a FakeDeviceSource and reads each one's
 * registry properties, node status and driver values. For each reported device it writes a
 * "driver_N=" record of twelve "[;]"-separated fields, sends status, log and trace lines to
 * RecordingProgress, and passes error texts to a message-box callback. Walk wires one source,
 * progress and box list together; AddReported sets up a device that yields a record; and Records
 * splits a report back into fields so single fields can be checked. Later tests call
 * GetDeviceRegistryProperty, the problem-code and hidden-flag readers and
 * GetDriverPropertyFromRegistry directly.
 */
#include "portable/devices/device_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "portable/device_test_fakes.h"

namespace {

using qb::portable::test::devices::FakeDevice;
using qb::portable::test::devices::FakeDeviceSource;
using qb::portable::test::devices::MultiSzProperty;
using qb::portable::test::devices::RecordingProgress;
using qb::portable::test::devices::SzProperty;
using Lines = std::vector<std::wstring>;

const std::string kNetClassGuid = "{4d36e972-e325-11ce-bfc1-08002be10318}";
const std::wstring kSeparator(51, L'=');

// The report through a fake source; message boxes are recorded, not shown.
struct Walk {
  // The source writes into progress.events, so its entries such as "list closed" interleave with
  // the progress lines. progress is declared before source and so is built first.
  Walk() : source(&progress.events) {}

  // A fresh api over the same source and progress on each call. The lambda captures this, so the
  // Walk must outlive the call.
  std::wstring Report() {
    qb::portable::DeviceManagerApi api(source, progress,
                                       [this](const std::wstring& text) { boxes.push_back(text); });
    return api.GetDriverReport();
  }

  // A device that gets a record: a name, one hardware ID, a driver key with an INF name.
  FakeDevice& AddReported(const std::string& name) {
    FakeDevice device;
    device.properties[qb::portable::kPropertyFriendlyName] = SzProperty(name);
    device.properties[qb::portable::kPropertyClassGuid] = SzProperty(kNetClassGuid);
    device.properties[qb::portable::kPropertyHardwareId] = MultiSzProperty({"HW\\" + name});
    // The driver key is the class GUID, a backslash and the name; the same text upper-cased is the
    // registry key that holds InfPath.
    device.properties[qb::portable::kPropertyDriver] = SzProperty(kNetClassGuid + "\\" + name);
    // The walk looks the key up upper-cased.
    source.SetDriverValue(L"CurrentControlSet", Upper(Wide(kNetClassGuid + "\\" + name)),
                          L"InfPath", L"oem" + Wide(name) + L".inf");
    source.devices.push_back(device);
    // The reference points into source.devices, and a later push_back can reallocate that vector.
    // Callers must finish with it before adding another device.
    return source.devices.back();
  }

  static std::wstring Wide(const std::string& text) {
    // Widens each byte to one wide character, which keeps ASCII names and GUIDs intact.
    return std::wstring(text.begin(), text.end());
  }
  static std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
  }

  RecordingProgress progress;
  FakeDeviceSource source;
  Lines boxes;
};

// The records of a report, each split into its "driver_N=" head and twelve fields.
std::vector<Lines> Records(const std::wstring& report) {
  // A record runs from one "\r\ndriver_" to the next, with the line break cut off by the +2. The
  // first field holds "driver_N=" and the name, so a full record has twelve fields around eleven
  // separators.
  std::vector<Lines> records;
  const std::wstring start = L"\r\ndriver_";
  for (std::size_t at = report.find(start); at != std::wstring::npos;) {
    const std::size_t next = report.find(start, at + 1);
    const std::wstring record =
        report.substr(at + 2, next == std::wstring::npos ? std::wstring::npos : next - at - 2);
    Lines fields;
    std::size_t from = 0;
    // sep + 3 steps over the three-character separator; the text after the last one becomes the
    // final field.
    for (std::size_t sep; (sep = record.find(L"[;]", from)) != std::wstring::npos; from = sep + 3)
      fields.push_back(record.substr(from, sep - from));
    fields.push_back(record.substr(from));
    records.push_back(fields);
    at = next;
  }
  return records;
}

TEST(PortableDriverReport, OneFullDeviceGivesItsExactRecordTraceStatusAndLogLines) {
  Walk walk;
  FakeDevice device;
  device.properties[qb::portable::kPropertyClassGuid] = SzProperty(kNetClassGuid);
  device.properties[qb::portable::kPropertyFriendlyName] =
      SzProperty("Intel(R) Ethernet Connection");
  device.properties[qb::portable::kPropertyDeviceDesc] =
      SzProperty("not used: the friendly name is set");
  device.properties[qb::portable::kPropertyDriver] = SzProperty(kNetClassGuid + "\\0007");
  device.properties[qb::portable::kPropertyHardwareId] =
      MultiSzProperty({"PCI\\VEN_8086&DEV_15A3&REV_03", "PCI\\VEN_8086&DEV_15A3"});
  device.properties[qb::portable::kPropertyCompatibleIds] =
      MultiSzProperty({"PCI\\VEN_8086&CC_020000", "PCI\\CC_0200"});
  device.properties[qb::portable::kPropertyClass] = SzProperty("Net");
  walk.source.devices.push_back(device);
  // The driver key is looked up upper-cased; the values come back trimmed.
  const std::wstring key = L"{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
  walk.source.SetDriverValue(L"CurrentControlSet", key, L"DriverVersion", L"  12.15.22.6 ");
  walk.source.SetDriverValue(L"CurrentControlSet", key, L"DriverDate", L"3-21-2016");
  walk.source.SetDriverValue(L"CurrentControlSet", key, L"ProviderName", L"Intel");
  walk.source.SetDriverValue(L"CurrentControlSet", key, L"InfPath", L"oem7.inf");
  walk.source.SetDriverValue(L"CurrentControlSet", key, L"MatchingDeviceId",
                             L"PCI\\VEN_8086&DEV_15A3");

  // The fields are, in order: name, driver version, provider, date, device ID, device path, class,
  // INF name, hardware IDs, compatible IDs, matching ID and problem code. The friendly name wins
  // over the description. The driver key in the path keeps its lower case, while the registry
  // lookup used the upper-cased key, and the version arrives trimmed.
  EXPECT_EQ(walk.Report(),
            L"\r\ndriver_1=Intel(R) Ethernet Connection[;]12.15.22.6[;]Intel[;]3-21-2016"
            L"[;]PCI\\VEN_8086&DEV_15A3&REV_03,"
            L"[;]PCI\\VEN_8086&DEV_15A3&REV_03,\\{4d36e972-e325-11ce-bfc1-08002be10318}\\0007"
            L"[;]Net[;]oem7.inf[;]PCI\\VEN_8086&DEV_15A3&REV_03,PCI\\VEN_8086&DEV_15A3,"
            L"[;]PCI\\VEN_8086&CC_020000,PCI\\CC_0200,[;]PCI\\VEN_8086&DEV_15A3[;]0");
  // The status line and the name-with-class-GUID log line come first. Then one log line each
  // covers the problem code, setup settings and registry values. The twelve trace lines open with
  // the 51-character separator and end with the error code. "list closed", written by the source,
  // falls between the last two log lines.
  EXPECT_EQ(walk.progress.events,
            (Lines{
                L"status:Intel(R) Ethernet Connection",
                L"log:Intel(R) Ethernet Connection:{4d36e972-e325-11ce-bfc1-08002be10318}",
                L"log:DONE GetDeviceProblemCode",
                L"log:GetSetupRegSetting",
                L"log:GetDriverPropertyFromRegistry",
                L"trace:===================================================",
                L"trace:Intel(R) Ethernet Connection",
                L"trace:HWID: PCI\\VEN_8086&DEV_15A3&REV_03,PCI\\VEN_8086&DEV_15A3,",
                L"trace:COMPATIBLEIDS: PCI\\VEN_8086&CC_020000,PCI\\CC_0200,",
                L"trace:sDeviceID: PCI\\VEN_8086&DEV_15A3&REV_03,",
                L"trace:sDriverVersion: 12.15.22.6",
                L"trace:sDriverDate: 3-21-2016",
                L"trace:sManufacturer: Intel",
                L"trace:sInfName: oem7.inf",
                L"trace:sMatchingDeviceID: PCI\\VEN_8086&DEV_15A3",
                L"trace:sDeviceClass: Net",
                L"trace:ErrorCode:0",
                L"log:Finishing getting drivers",
                L"list closed",
                L"log:DONE WITH DRIVER",
            }));
  EXPECT_TRUE(walk.boxes.empty());
  EXPECT_EQ(walk.source.closed_lists, 1);
}

TEST(PortableDriverReport, DeviceIdAndDevicePathAreCutFromTheHardwareIdList) {
  // The cases show the rules. The device ID is the first hardware ID with leading blanks trimmed
  // and a comma added. The path is that ID plus "\\" and the driver key, or a lone "\\" without a
  // driver. The list field keeps every ID untrimmed, each followed by a comma.
  struct Case {
    const char* what;
    std::vector<std::string> hardware_ids;
    std::string driver_key;  // "" = no driver
    std::wstring device_id, device_path, hardware_id_list;
  } cases[] = {
      {"single id", {"X"}, "{k}\\0001", L"X,", L"X,\\{k}\\0001", L"X,"},
      {"driverless", {"X"}, "", L"X,", L"X,\\", L"X,"},
      {"two ids", {"A", "B"}, "{k}\\0002", L"A,", L"A,\\{k}\\0002", L"A,B,"},
      {"blanks around the first id", {" A "}, "", L"A ,", L"A ,\\", L" A ,"},
  };
  for (const Case& c : cases) {
    Walk walk;
    FakeDevice& device = walk.AddReported("dev");
    device.properties[qb::portable::kPropertyHardwareId] = MultiSzProperty(c.hardware_ids);
    if (c.driver_key.empty())
      device.properties.erase(qb::portable::kPropertyDriver);
    else
      device.properties[qb::portable::kPropertyDriver] = SzProperty(c.driver_key);
    // Another device carries the INF name, so that the report is not empty.
    walk.AddReported("other");
    const std::vector<Lines> records = Records(walk.Report());
    // Devices are reported in the order added, so the device under test is record 0.
    ASSERT_EQ(records.size(), 2u) << c.what;
    const Lines& fields = records[0];
    ASSERT_EQ(fields.size(), 12u) << c.what;
    EXPECT_EQ(fields[4], c.device_id) << c.what;
    EXPECT_EQ(fields[5], c.device_path) << c.what;
    EXPECT_EQ(fields[8], c.hardware_id_list) << c.what;
    if (c.driver_key.empty()) {
      // Without a driver key, the version, provider, date, INF name and matching ID fields stay
      // empty.
      for (int i : {1, 2, 3, 7, 10}) EXPECT_EQ(fields[i], L"") << c.what << " field " << i + 1;
    }
  }
}

// No registry reads at all are made, not merely reads that come back empty.
TEST(PortableDriverReport, DeviceWithoutDriverKeyReadsNoDriverValues) {
  Walk walk;
  walk.AddReported("dev").properties.erase(qb::portable::kPropertyDriver);
  walk.Report();
  EXPECT_TRUE(walk.source.registry_reads.empty());
}

TEST(PortableDriverReport, NameIsFriendlyNameElseDescriptionElseUnknownDevice) {
  struct Case {
    const char* friendly_name;  // nullptr: the property is missing
    const char* description;
    std::wstring name;
  } cases[] = {
      {"Friendly", "Described", L"Friendly"},
      {nullptr, "Described", L"Described"},
      {"", "Described", L"Described"},
      {nullptr, nullptr, L"Unknown Device"},
      {"", "", L"Unknown Device"},
  };
  for (const Case& c : cases) {
    Walk walk;
    FakeDevice& device = walk.AddReported("dev");
    // The friendly name is removed first so that nullptr leaves it missing. An empty string counts
    // as absent in both properties.
    device.properties.erase(qb::portable::kPropertyFriendlyName);
    if (c.friendly_name)
      device.properties[qb::portable::kPropertyFriendlyName] = SzProperty(c.friendly_name);
    if (c.description)
      device.properties[qb::portable::kPropertyDeviceDesc] = SzProperty(c.description);
    const std::vector<Lines> records = Records(walk.Report());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0][0], L"driver_1=" + c.name);
    // The chosen name appears in the record, the one status line, the first log line with the
    // class GUID and the trace line after the separator.
    EXPECT_EQ(walk.progress.Only(L"status:"), Lines{c.name});
    EXPECT_EQ(walk.progress.Only(L"log:")[0], c.name + L":{4d36e972-e325-11ce-bfc1-08002be10318}");
    EXPECT_EQ(walk.progress.Only(L"trace:")[1], c.name);
  }
}

TEST(PortableDriverReport, HiddenAndVanishedDevicesGetTheirTwoLogLinesAndNothingElse) {
  Walk walk;
  walk.AddReported("A");
  // The hide flag still counts when other status bits are set with it.
  walk.AddReported("Hidden").node.status = qb::portable::kDnNoShowInDm | 0x0000000A;
  walk.AddReported("Vanished").node.result = qb::portable::kCrNoSuchDevnode;
  walk.AddReported("B");

  const std::vector<Lines> records = Records(walk.Report());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0][0], L"driver_1=A");
  EXPECT_EQ(records[1][0], L"driver_2=B");
  const Lines& events = walk.progress.events;
  for (const std::wstring name : {L"Hidden", L"Vanished"}) {
    const auto at = std::find(events.begin(), events.end(), L"status:" + name);
    ASSERT_NE(at, events.end()) << name;
    // Each skipped device gets its status line, its name-with-GUID log line and the problem-code
    // log line, and then the next device's status line follows at once. There is no trace and no
    // record, and record numbers skip it, so B is driver_2.
    EXPECT_EQ(
        Lines(at, at + 4),
        (Lines{L"status:" + name, L"log:" + name + L":" + Walk::Wide(kNetClassGuid),
               L"log:DONE GetDeviceProblemCode",
               L"status:" + (name == L"Hidden" ? std::wstring(L"Vanished") : std::wstring(L"B"))}))
        << name;
    for (const std::wstring& event : events)
      EXPECT_EQ(event.find(L"trace:" + name), std::wstring::npos) << event;
  }
}

TEST(PortableDriverReport, DeviceWithoutHardwareIdsIsTracedByNameOnlyAndGetsNoRecord) {
  Walk walk;
  walk.AddReported("A");
  walk.AddReported("NoIds").properties.erase(qb::portable::kPropertyHardwareId);
  walk.AddReported("B");

  const std::vector<Lines> records = Records(walk.Report());
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0][0], L"driver_1=A");
  EXPECT_EQ(records[1][0], L"driver_2=B");
  const Lines traces = walk.progress.Only(L"trace:");
  // NoIds adds just its separator and its name. The separator at index 14 already opens B's block,
  // whose name follows at 15.
  ASSERT_EQ(traces.size(), 12u + 2u + 12u);
  EXPECT_EQ(Lines(traces.begin() + 12, traces.begin() + 15),
            (Lines{kSeparator, L"NoIds", kSeparator}));
  EXPECT_EQ(traces[15], L"B");
}

// A report appears only if at least one record has an INF name that is not empty after trimming;
// then every record is kept, even those without one.
TEST(PortableDriverReport, IsEmptyUnlessSomeRecordHasAnInfName) {
  struct Case {
    std::vector<std::wstring> inf_names;  // one reported device each
    std::size_t records;
  } cases[] = {
      {{L"", L""}, 0}, {{L"", L"oem1.inf"}, 2}, {{L"   "}, 0},  // trimmed to nothing
  };
  for (const Case& c : cases) {
    Walk walk;
    for (std::size_t i = 0; i < c.inf_names.size(); ++i) {
      const std::string name = "D" + std::to_string(i);
      walk.AddReported(name);
      // Overrides, under the same upper-cased key, the InfPath set by AddReported.
      walk.source.SetDriverValue(L"CurrentControlSet",
                                 Walk::Upper(Walk::Wide(kNetClassGuid + "\\" + name)), L"InfPath",
                                 c.inf_names[i]);
    }
    const std::wstring report = walk.Report();
    EXPECT_EQ(Records(report).size(), c.records);
    if (c.records == 0) {
      EXPECT_EQ(report, L"");
    }
    // The walk itself ran in full either way.
    EXPECT_EQ(walk.progress.Only(L"trace:").size(), 12 * c.inf_names.size());
    EXPECT_EQ(walk.progress.Only(L"log:").back(), L"DONE WITH DRIVER");
  }
}

TEST(PortableDriverReport, ProblemCodeIsTheLastFieldAndTheLastTraceLine) {
  Walk walk;
  walk.AddReported("Broken").node.problem = 28;
  const std::vector<Lines> records = Records(walk.Report());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0][11], L"28");
  // The node's problem value closes both the record and the trace block, written in decimal.
  EXPECT_EQ(walk.progress.Only(L"trace:").back(), L"ErrorCode:28");
}

TEST(PortableDriverReport, ListThatCannotBeOpenedGivesEmptyTextAndNoLines) {
  Walk walk;
  walk.AddReported("A");
  walk.source.opens = false;
  EXPECT_EQ(walk.Report(), L"");
  // When the list cannot be opened, nothing is reported, not even a status line.
  EXPECT_TRUE(walk.progress.events.empty());
}

TEST(PortableDriverReport, FailedPropertyReadShowsItsBoxAndTheWalkGoesOn) {
  Walk walk;
  FakeDevice& device = walk.AddReported("Flaky");
  // The failed friendly-name read shows the read-failed box once and then counts as absent, so the
  // description names the device and the walk reaches Next.
  device.failing_reads.insert(qb::portable::kPropertyFriendlyName);
  device.properties[qb::portable::kPropertyDeviceDesc] = SzProperty("Described");
  walk.AddReported("Next");
  const std::vector<Lines> records = Records(walk.Report());
  EXPECT_EQ(walk.boxes, Lines{qb::portable::kPropertyReadFailedText});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0][0], L"driver_1=Described");
  EXPECT_EQ(records[1][0], L"driver_2=Next");
}

TEST(PortableDriverReport, ListIsClosedWhenALogLineFails) {
  struct FailingLog : RecordingProgress {
    void WriteLog(const std::wstring&) override { throw std::runtime_error("disk full"); }
  };
  FailingLog progress;
  FakeDeviceSource source;
  FakeDevice device;
  source.devices.push_back(device);
  qb::portable::DeviceManagerApi api(source, progress, [](const std::wstring&) {});
  // WriteLog throws from the first log line. The list opened before that must still be closed
  // exactly once on the exception path.
  EXPECT_THROW(api.GetDriverReport(), std::runtime_error);
  EXPECT_EQ(source.open_lists, 1);
  EXPECT_EQ(source.closed_lists, 1);
}

TEST(DeviceRegistryProperty, ReadsTextTypesAndShowsItsTwoBoxes) {
  struct Case {
    const char* what;
    FakeDevice device;
    std::wstring text;
    Lines boxes;
  };
  auto with = [](qb::portable::test::devices::FakeProperty property) {
    FakeDevice device;
    device.properties[qb::portable::kPropertyClass] = property;
    return device;
  };
  const std::wstring queryFailed = qb::portable::kPropertyQueryFailedText;
  const std::wstring readFailed = qb::portable::kPropertyReadFailedText;
  // Text types are widened one byte per character, so 0xE4 gives U+00E4. The cases show the last
  // byte of the returned data being dropped: a string loses its closing NUL, binary data its final
  // byte, and a multi-string keeps its inner NULs. A type outside these shows the query-failed box
  // and returns empty text.
  std::vector<Case> cases = {
      {"string", with(SzProperty("Net")), L"Net", {}},
      {"expandable string",
       with({qb::portable::kRegExpandSz, std::string("%x%\0", 4)}),
       L"%x%",
       {}},
      {"multi-string keeps inner NULs",
       with(MultiSzProperty({"a", "b"})),
       std::wstring(L"a\0b\0", 4),
       {}},
      {"binary loses its last byte",
       with({qb::portable::kRegBinary, "\x01\x02\x03"}),
       L"\x01\x02",
       {}},
      {"ANSI bytes", with(SzProperty("Ger\xe4t")), L"Ger\u00e4t", {}},
      {"number type: any other error", with({4, std::string(4, '\0')}), L"", {queryFailed}},
      {"missing: no box", FakeDevice{}, L"", {}},
  };
  FakeDevice denied;
  denied.query_errors[qb::portable::kPropertyClass] = 5;  // ERROR_ACCESS_DENIED
  cases.push_back({"size query fails otherwise", denied, L"", {queryFailed}});
  FakeDevice unreadable = with(SzProperty("Net"));
  unreadable.failing_reads.insert(qb::portable::kPropertyClass);
  cases.push_back({"read fails", unreadable, L"", {readFailed}});
  FakeDevice overlong = with(SzProperty("Net"));
  overlong.overlong_replies.insert(qb::portable::kPropertyClass);
  cases.push_back({"reply longer than the buffer", overlong, L"Net", {}});
  FakeDevice sizeless;
  sizeless.empty_success.insert(qb::portable::kPropertyClass);
  // A size query that succeeds outright gives empty text and no box, like a missing property.
  cases.push_back({"size query succeeds", sizeless, L"", {}});

  for (const Case& c : cases) {
    RecordingProgress progress;
    FakeDeviceSource source;
    source.devices.push_back(c.device);
    Lines boxes;
    qb::portable::DeviceManagerApi api(
        source, progress, [&boxes](const std::wstring& text) { boxes.push_back(text); });
    auto list = source.OpenPresentDevices();
    // The device is selected on a list opened directly, so the property reader runs without the
    // report walk.
    ASSERT_TRUE(list->SelectDevice(0));
    EXPECT_EQ(api.GetDeviceRegistryProperty(*list, qb::portable::kPropertyClass), c.text) << c.what;
    EXPECT_EQ(boxes, c.boxes) << c.what;
  }
  EXPECT_EQ(queryFailed, L"Error, can't get Regestryproperty");
  EXPECT_EQ(readFailed, L"Error while dermitting Regestryproperty");
}

TEST(DeviceNodeStatus, ProblemCodeAndHiddenFlag) {
  struct Case {
    qb::portable::NodeStatus node;
    std::int64_t problem;
    bool hidden;
  } cases[] = {
      {{0, 0x0180600A, 0}, 0, false},
      {{0, 0x01806400, 28}, 28, false},
      {{qb::portable::kCrNoSuchDevnode, 0, 5}, -1, false},
      {{0, 0x40000000, 0}, 0, true},
      {{qb::portable::kCrNoSuchDevnode, 0x4180600A, 0}, -1, true},  // the result is not looked at
      {{31, 0x40000000, 22}, 22, true},                             // nor are other failures
  };
  // The problem code is the node's problem, except that kCrNoSuchDevnode as the result gives -1;
  // another failing result such as 31 still passes the problem through. The hidden flag depends on
  // the status bits alone, whatever the result.
  for (const auto& c : cases) {
    FakeDeviceSource source;
    FakeDevice device;
    device.node = c.node;
    source.devices.push_back(device);
    auto list = source.OpenPresentDevices();
    ASSERT_TRUE(list->SelectDevice(0));
    EXPECT_EQ(qb::portable::DeviceManagerApi::GetDeviceProblemCode(*list), c.problem);
    EXPECT_EQ(qb::portable::DeviceManagerApi::IsDeviceHidden(*list), c.hidden);
  }
}

TEST(DriverPropertyFromRegistry, UpperCasedKeyCurrentSetThenSet002Trimmed) {
  const std::wstring key = L"{ABC}\\0001";
  struct Case {
    const char* what;
    std::wstring current;  // "" = missing
    std::wstring set002;
    std::wstring value;
  } cases[] = {
      {"current set", L"1.0", L"2.0", L"1.0"},
      {"set 002 when the current set lacks it", L"", L" 2.0 ", L"2.0"},
      {"missing in both", L"", L"", L""},
      {"blanks only: not empty, so no fall-back", L"   ", L"2.0", L""},
      {"tabs are no blanks", L"\t1.0 ", L"", L"\t1.0"},
  };
  for (const Case& c : cases) {
    RecordingProgress progress;
    FakeDeviceSource source;
    if (!c.current.empty())
      source.SetDriverValue(L"CurrentControlSet", key, L"DriverVersion", c.current);
    if (!c.set002.empty()) source.SetDriverValue(L"ControlSet002", key, L"DriverVersion", c.set002);
    qb::portable::DeviceManagerApi api(source, progress, [](const std::wstring&) {});
    // The key is upper-cased before the lookup: the call uses "{abc}" while the values sit under
    // "{ABC}". CurrentControlSet is read first, and ControlSet002 only when that value is empty.
    // The result is then trimmed of spaces only, so a blank-only current value gives "" without
    // falling back, and a tab survives.
    EXPECT_EQ(api.GetDriverPropertyFromRegistry(L"{abc}\\0001", L"DriverVersion"), c.value)
        << c.what;
  }
}

}  // namespace
