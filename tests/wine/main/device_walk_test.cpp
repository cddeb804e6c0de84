#include "main/devices/device_walk_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver_key_fixture.h"
#include "main/devices/setup_api_win.h"

namespace {

using qb::main::DriverController;
using qb::main::TDriverRecord;
using qb::test::kSystemClassKey;
using qb::test::TestDevice;

const std::array<std::uint8_t, 16> kSystemClassBytes = {
    0x7d, 0xe9, 0x36, 0x4d, 0x25, 0xe3, 0xce, 0x11, 0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18};

class DriverControllerTest : public qb::test::DriverKeyFixture {
 protected:
  static std::vector<TDriverRecord> Enumerate() {
    DriverController controller;
    controller.EnumerateDrivers();
    return controller.Drivers();
  }

  static const TDriverRecord* Find(const std::vector<TDriverRecord>& drivers,
                                   const std::string& instanceId) {
    const TDriverRecord* found = nullptr;
    for (const TDriverRecord& record : drivers) {
      if (::lstrcmpiA(record.DeviceInstanceID.c_str(), instanceId.c_str()) != 0) continue;
      EXPECT_EQ(found, nullptr) << instanceId << " is listed twice";
      found = &record;
    }
    return found;
  }
};

TDriverRecord RecordOr(const TDriverRecord* record) { return record ? *record : TDriverRecord{}; }

TEST_F(DriverControllerTest, NameIsFriendlyNameElseDescriptionElseUnknown) {
  struct Case {
    const char* device;
    const char* friendly_name;
    const char* description;
    const char* expected_name;
  } cases[] = {
      {"both", "Friendly Thing", "Described Thing", "Friendly Thing"},
      {"description", "", "Described Thing", "Described Thing"},
      {"neither", "", "", "Unknown"},
  };
  std::vector<std::string> ids;
  for (const Case& c : cases) {
    TestDevice device;
    device.friendly_name = c.friendly_name;
    device.description = c.description;
    device.hardware_ids = {std::string("QBTEST\\NAME_") + c.device};
    ids.push_back(Add(device, c.device));
  }
  const std::vector<TDriverRecord> drivers = Enumerate();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const TDriverRecord* record = Find(drivers, ids[i]);
    ASSERT_NE(record, nullptr) << ids[i];
    EXPECT_EQ(record->Name, cases[i].expected_name) << ids[i];
  }
}

TEST_F(DriverControllerTest, DeviceWithoutHardwareIdsIsNotListed) {
  TestDevice without;
  without.friendly_name = "No Hardware Ids";
  without.compatible_ids = {"QBTEST\\GENERIC"};
  without.driver_key = NewDriverKey("nohwid");
  CreateDriverKey("CurrentControlSet", without.driver_key);
  TestDevice with = without;
  with.hardware_ids = {"QBTEST\\WITH"};

  const std::string withoutId = Add(without, "without");
  const std::string withId = Add(with, "with");
  const std::vector<TDriverRecord> drivers = Enumerate();
  EXPECT_EQ(Find(drivers, withoutId), nullptr);
  EXPECT_NE(Find(drivers, withId), nullptr);
  for (const TDriverRecord& record : drivers)
    EXPECT_FALSE(record.HardwareIDs.empty()) << record.DeviceInstanceID;
}

TEST_F(DriverControllerTest, IdentifierListsAreJoinedInOrder) {
  TestDevice device;
  device.friendly_name = "Three Ids";
  device.hardware_ids = {"QBTEST\\VEN_1&DEV_2&REV_3", "QBTEST\\VEN_1&DEV_2", "QBTEST\\VEN_1"};
  device.compatible_ids = {"QBTEST\\CC_0301", "QBTEST\\CC_03"};
  TestDevice single;
  single.friendly_name = "One Id";
  single.hardware_ids = {"QBTEST\\SINGLE"};

  const std::string id = Add(device, "three");
  const std::string singleId = Add(single, "single");
  const std::vector<TDriverRecord> drivers = Enumerate();
  const TDriverRecord record = RecordOr(Find(drivers, id));
  EXPECT_EQ(record.HardwareIDs, "QBTEST\\VEN_1&DEV_2&REV_3, QBTEST\\VEN_1&DEV_2, QBTEST\\VEN_1");
  EXPECT_EQ(record.CompatibleIDs, "QBTEST\\CC_0301, QBTEST\\CC_03");
  const TDriverRecord singleRecord = RecordOr(Find(drivers, singleId));
  EXPECT_EQ(singleRecord.HardwareIDs, "QBTEST\\SINGLE");
  EXPECT_EQ(singleRecord.CompatibleIDs, "");
}

TEST_F(DriverControllerTest, ReadsTheDeviceAndItsDriverValues) {
  TestDevice device;
  device.friendly_name = "Driven Device";
  device.hardware_ids = {"QBTEST\\DRIVEN", "QBTEST\\DRIVEN_ALT"};
  device.driver_key = NewDriverKey("driven");
  {
    qb::win::RegKey key = CreateDriverKey("CurrentControlSet", device.driver_key);
    qb::test::SetStringValue(key.get(), "DriverVersion", "10.0.1.7");
    qb::test::SetStringValue(key.get(), "DriverDate", "3-9-2021");
    qb::test::SetStringValue(key.get(), "ProviderName", "Provider, Inc.");
    qb::test::SetStringValue(key.get(), "InfPath", "oem42.inf");
    qb::test::SetStringValue(key.get(), "MatchingDeviceID", "qbtest\\driven_alt");
  }
  const std::string id = Add(device, "driven");
  const TDriverRecord record = RecordOr(Find(Enumerate(), id));

  EXPECT_EQ(record.DeviceInstanceID.size(), id.size());
  EXPECT_EQ(record.Name, "Driven Device");
  EXPECT_EQ(record.DriverKey, device.driver_key);
  EXPECT_EQ(record.Driver, device.driver_key);
  EXPECT_EQ(record.DriverVersion, "10.0.1.7");
  EXPECT_EQ(record.DriverDate, "3-9-2021");
  EXPECT_EQ(record.ProviderName, "Provider, Inc.");
  EXPECT_EQ(record.InfPath, "oem42.inf");
  EXPECT_EQ(record.MatchingDeviceID, "qbtest\\driven_alt");
  EXPECT_EQ(record.ClassGUID, kSystemClassBytes);
  EXPECT_EQ(record.ProblemCode, 0u);
}

TEST_F(DriverControllerTest, DeviceWithoutDriverKeyHasEmptyDriverValues) {
  TestDevice device;
  device.friendly_name = "Driverless";
  device.hardware_ids = {"QBTEST\\DRIVERLESS"};
  const std::string id = Add(device, "driverless");
  const TDriverRecord* record = Find(Enumerate(), id);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->DriverKey, "");
  EXPECT_EQ(record->Driver, "");
  EXPECT_EQ(record->DriverVersion, "");
  EXPECT_EQ(record->DriverDate, "");
  EXPECT_EQ(record->ProviderName, "");
  EXPECT_EQ(record->InfPath, "");
  EXPECT_EQ(record->MatchingDeviceID, "");
}

TEST_F(DriverControllerTest, DriverValuesComeFromControlSet002WhenCurrentLacksTheKey) {
  TestDevice device;
  device.friendly_name = "Fallback";
  device.hardware_ids = {"QBTEST\\FALLBACK"};
  device.driver_key = NewDriverKey("fallback");
  {
    qb::win::RegKey key = CreateSecondSetDriverKey(device.driver_key);
    qb::test::SetStringValue(key.get(), "DriverVersion", "2.0.0.2");
    qb::test::SetStringValue(key.get(), "ProviderName", "Second Set");
    qb::test::SetStringValue(key.get(), "MatchingDeviceID", "QBTEST\\FALLBACK");
  }
  if (CurrentSetIsTheSecondSet(device.driver_key))
    GTEST_SKIP() << "CurrentControlSet is ControlSet002 here";
  const std::string id = Add(device, "fallback");
  const TDriverRecord record = RecordOr(Find(Enumerate(), id));
  EXPECT_EQ(record.DriverVersion, "2.0.0.2");
  EXPECT_EQ(record.ProviderName, "Second Set");
  EXPECT_EQ(record.MatchingDeviceID, "QBTEST\\FALLBACK");
  EXPECT_EQ(record.DriverDate, "");  // missing there too
}

TEST_F(DriverControllerTest, ValueOfAnotherTypeGivesEmptyFieldAndTheScanGoesOn) {
  TestDevice device;
  device.friendly_name = "Odd Values";
  device.hardware_ids = {"QBTEST\\ODD"};
  device.driver_key = NewDriverKey("odd");
  {
    qb::win::RegKey key = CreateDriverKey("CurrentControlSet", device.driver_key);
    qb::test::SetDwordValue(key.get(), "DriverVersion", 0x01020304);
    const char multi[] = "a.inf\0b.inf\0";
    ASSERT_EQ(::RegSetValueExA(key.get(), "InfPath", 0, REG_MULTI_SZ,
                               reinterpret_cast<const BYTE*>(multi), sizeof multi),
              ERROR_SUCCESS);
    const BYTE binary[] = {'x', 'y'};
    ASSERT_EQ(::RegSetValueExA(key.get(), "DriverDate", 0, REG_BINARY, binary, sizeof binary),
              ERROR_SUCCESS);
    // Stored without its terminating zero, and as an expandable string (not expanded).
    ASSERT_EQ(::RegSetValueExA(key.get(), "ProviderName", 0, REG_SZ,
                               reinterpret_cast<const BYTE*>("Unterminated"), 12),
              ERROR_SUCCESS);
    const char expandable[] = "%SystemRoot%\\match";
    ASSERT_EQ(::RegSetValueExA(key.get(), "MatchingDeviceID", 0, REG_EXPAND_SZ,
                               reinterpret_cast<const BYTE*>(expandable), sizeof expandable),
              ERROR_SUCCESS);
  }
  TestDevice next;
  next.friendly_name = "After Odd Values";
  next.hardware_ids = {"QBTEST\\AFTER_ODD"};

  const std::string id = Add(device, "odd");
  const std::string nextId = Add(next, "after");
  std::vector<TDriverRecord> drivers;
  ASSERT_NO_THROW(drivers = Enumerate());
  const TDriverRecord record = RecordOr(Find(drivers, id));
  EXPECT_EQ(record.Name, "Odd Values");
  EXPECT_EQ(record.DriverVersion, "");
  EXPECT_EQ(record.InfPath, "");
  EXPECT_EQ(record.DriverDate, "");
  EXPECT_EQ(record.ProviderName, "Unterminated");
  EXPECT_EQ(record.MatchingDeviceID, "%SystemRoot%\\match");
  EXPECT_NE(Find(drivers, nextId), nullptr);
}

TEST_F(DriverControllerTest, ClassGuidTextThatIsNoGuidGivesZeroBytesAndTheScanGoesOn) {
  TestDevice device;
  device.friendly_name = "Bad Class";
  device.hardware_ids = {"QBTEST\\BADCLASS"};
  TestDevice next;
  next.friendly_name = "After Bad Class";
  next.hardware_ids = {"QBTEST\\AFTER_BADCLASS"};
  const std::string id = Add(device, "badclass");
  const std::string nextId = Add(next, "after");

  // This system leaves a device whose class text is no GUID out of a new set, so the text
  // is spoiled after the set is opened; it is set right again before the device goes.
  DriverController controller;
  const std::string suffix = UniqueName("badclass");
  qb::test::SetTestDeviceClassGuidText(suffix, "{not-a-guid}");
  EXPECT_NO_THROW(controller.EnumerateDrivers());
  qb::test::SetTestDeviceClassGuidText(suffix, kSystemClassKey);

  const TDriverRecord* record = Find(controller.Drivers(), id);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Name, "Bad Class");
  EXPECT_EQ(record->ClassGUID, (std::array<std::uint8_t, 16>{}));
  const TDriverRecord* nextRecord = Find(controller.Drivers(), nextId);
  ASSERT_NE(nextRecord, nullptr);
  EXPECT_EQ(nextRecord->ClassGUID, kSystemClassBytes);
}

TEST_F(DriverControllerTest, EveryEnumerationGivesAFreshListOfTheSetOpenedAtCreation) {
  TestDevice early;
  early.friendly_name = "Early";
  early.hardware_ids = {"QBTEST\\EARLY"};
  TestDevice gone = early;
  gone.hardware_ids = {"QBTEST\\GONE"};
  const std::string earlyId = Add(early, "early");
  const std::string goneId = Add(gone, "gone");

  DriverController controller;
  controller.EnumerateDrivers();
  const std::vector<TDriverRecord> first = controller.Drivers();
  ASSERT_NE(Find(first, earlyId), nullptr);
  ASSERT_NE(Find(first, goneId), nullptr);

  // Other test processes may remove their devices meanwhile, so the list may shrink, but
  // nothing of the first enumeration may be listed twice.
  controller.EnumerateDrivers();
  EXPECT_LE(controller.Drivers().size(), first.size());
  std::set<std::string> ids;
  for (const TDriverRecord& record : controller.Drivers())
    EXPECT_TRUE(ids.insert(record.DeviceInstanceID).second) << record.DeviceInstanceID;
  EXPECT_NE(Find(controller.Drivers(), earlyId), nullptr);

  TestDevice late = early;
  late.hardware_ids = {"QBTEST\\LATE"};
  const std::string lateId = Add(late, "late");
  Remove(goneId);
  controller.EnumerateDrivers();
  EXPECT_NE(Find(controller.Drivers(), earlyId), nullptr);
  EXPECT_EQ(Find(controller.Drivers(), lateId), nullptr);
  EXPECT_EQ(Find(controller.Drivers(), goneId), nullptr);
}

TEST(DeviceApi, IsBoundFromTheSystemFolderAndSharedWhileHeld) {
  char folder[MAX_PATH + 1] = {};
  ASSERT_NE(::GetSystemDirectoryA(folder, MAX_PATH), 0u);

  std::shared_ptr<const qb::main::DeviceApi> first = qb::main::AcquireDeviceApi();
  std::shared_ptr<const qb::main::DeviceApi> second = qb::main::AcquireDeviceApi();
  EXPECT_EQ(first, second);
  const void* functions[] = {reinterpret_cast<const void*>(first->GetClassDevs),
                             reinterpret_cast<const void*>(first->GetDeviceId)};
  for (const void* function : functions) {
    HMODULE module = nullptr;
    ASSERT_TRUE(::GetModuleHandleExA(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCSTR>(function), &module));
    char path[MAX_PATH + 1] = {};
    ASSERT_NE(::GetModuleFileNameA(module, path, MAX_PATH), 0u);
    const std::string directory(path, std::string(path).rfind('\\'));
    EXPECT_EQ(::lstrcmpiA(directory.c_str(), folder), 0) << path;
  }

  // Two controllers at once, and one after both are gone, all work.
  auto one = std::make_unique<DriverController>();
  auto two = std::make_unique<DriverController>();
  one.reset();
  two->EnumerateDrivers();
  two.reset();
  first.reset();
  second.reset();
  DriverController again;
  EXPECT_NO_THROW(again.EnumerateDrivers());
}

}  // namespace
