#pragma once
// A test fixture for devices whose driver keys lie below the System class, in the current
// control set or in ControlSet002 (where the scans look when the current set lacks a value).
// A fresh Wine prefix has no ControlSet002: the keys above a driver key made there are made
// too, and removed again after the test once no other test process uses them.
#include <windows.h>

#include <string>
#include <vector>

#include "test_device_fixture.h"

namespace qb::test {

// The System class's key below Control\Class.
inline constexpr char kSystemClassKey[] = "{4d36e97d-e325-11ce-bfc1-08002be10318}";

class DriverKeyFixture : public TestDeviceFixture {
 protected:
  void TearDown() override {
    TestDeviceFixture::TearDown();
    // Bottom up; a key fails, harmlessly, to go while it is not empty.
    for (auto it = made_keys_.rbegin(); it != made_keys_.rend(); ++it)
      ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, it->c_str());
    made_keys_.clear();
  }

  // A driver key below the System class, named after `name` and this test.
  static std::string NewDriverKey(const std::string& name) {
    return std::string(kSystemClassKey) + "\\" + UniqueName(name);
  }

  // Makes the driver key under ControlSet002, with the keys above it that this system lacks.
  qb::win::RegKey CreateSecondSetDriverKey(const std::string& driverKey) {
    const std::string classKey = driverKey.substr(0, driverKey.find('\\'));
    std::string path = "System\\ControlSet002";
    for (const std::string& below :
         {std::string(), std::string("Control"), std::string("Class"), classKey}) {
      if (!below.empty()) path += "\\" + below;
      if (!KeyExists(path)) made_keys_.push_back(path);
    }
    return CreateDriverKey("ControlSet002", driverKey);
  }

  // Whether the current control set is ControlSet002 here: a driver key made under that set
  // shows under the current one as well, so no fallback between the two can be seen.
  static bool CurrentSetIsTheSecondSet(const std::string& driverKey) {
    return KeyExists(DriverKeyPath("CurrentControlSet", driverKey));
  }

 private:
  std::vector<std::string> made_keys_;
};

}  // namespace qb::test
