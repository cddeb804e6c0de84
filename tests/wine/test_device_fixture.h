#pragma once
// A test fixture that makes test devices and driver keys with names no other test process
// uses, and removes them again when the test ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/test_device_win.h"

namespace qb::test {

class TestDeviceFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const std::string& suffix : devices_) {
      try {
        RemoveTestDevice(suffix);
      } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
      }
    }
    for (const auto& [controlSet, driverKey] : driver_keys_) {
      try {
        RemoveDriverKey(controlSet, driverKey);
      } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
      }
    }
    devices_.clear();
    driver_keys_.clear();
  }

  // "<name>_<process>_<test>": ctest runs each test in a process of its own.
  static std::string UniqueName(const std::string& name) {
    return name + "_" + std::to_string(::GetCurrentProcessId()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // A device below ROOT\QBTEST named after `name`; returns its instance id.
  std::string Add(TestDevice device, const std::string& name) {
    device.instance_suffix = UniqueName(name);
    AddTestDevice(device);
    devices_.push_back(device.instance_suffix);
    return TestDeviceInstanceId(device.instance_suffix);
  }

  void Remove(const std::string& instanceId) {
    for (auto it = devices_.begin(); it != devices_.end(); ++it) {
      if (TestDeviceInstanceId(*it) == instanceId) {
        RemoveTestDevice(*it);
        devices_.erase(it);
        return;
      }
    }
  }

  // The driver key, made under `controlSet`, is removed when the test ends.
  win::RegKey CreateDriverKey(const std::string& controlSet, const std::string& driverKey) {
    driver_keys_.emplace_back(controlSet, driverKey);
    return test::CreateDriverKey(controlSet, driverKey);
  }

 private:
  std::vector<std::string> devices_;
  std::vector<std::pair<std::string, std::string>> driver_keys_;
};

}  // namespace qb::test
