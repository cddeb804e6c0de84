#pragma once
// A device source made of plain values, and a scan progress that records what it is told.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "portable/devices/device_walk.h"
#include "portable/support/scan_progress.h"

namespace qb::portable::test::devices {

// Everything said, in order: "status:", "log:", "trace:" and the text; the fake source
// adds "list closed" when its list goes.
class RecordingProgress : public qb::portable::ScanProgress {
 public:
  void SetStatus(const std::wstring& text) override { events.push_back(L"status:" + text); }
  void WriteLog(const std::wstring& message) override { events.push_back(L"log:" + message); }
  void AppendTrace(const std::wstring& line) override { events.push_back(L"trace:" + line); }
  void DoEvents() override {}
  bool StopRequested() const override { return false; }
  void ShowMessage(const std::wstring& text) override { events.push_back(L"box:" + text); }

  // The events that start with the prefix, the prefix cut off.
  std::vector<std::wstring> Only(const std::wstring& prefix) const {
    std::vector<std::wstring> found;
    for (const std::wstring& event : events)
      if (event.rfind(prefix, 0) == 0) found.push_back(event.substr(prefix.size()));
    return found;
  }

  std::vector<std::wstring> events;
};

struct FakeProperty {
  std::uint32_t type = qb::portable::kRegSz;
  std::string bytes;  // as stored, terminating NULs included
};

inline FakeProperty SzProperty(const std::string& text) {
  return {qb::portable::kRegSz, text + '\0'};
}

inline FakeProperty MultiSzProperty(const std::vector<std::string>& items) {
  std::string bytes;
  for (const std::string& item : items) bytes += item + '\0';
  return {qb::portable::kRegMultiSz, bytes + '\0'};
}

struct FakeDevice {
  std::map<std::uint32_t, FakeProperty> properties;
  qb::portable::NodeStatus node;
  // Size queries that fail with this error instead of answering.
  std::map<std::uint32_t, std::uint32_t> query_errors;
  // Properties whose size query answers but whose read then fails.
  std::set<std::uint32_t> failing_reads;
  // Properties whose read hands back more bytes than the buffer it was given.
  std::set<std::uint32_t> overlong_replies;
  // Properties whose size query reports success, as if the data had no size.
  std::set<std::uint32_t> empty_success;
};

class FakeDeviceSource : public qb::portable::DeviceSource {
 public:
  explicit FakeDeviceSource(std::vector<std::wstring>* events = nullptr) : events_(events) {}

  std::unique_ptr<qb::portable::DeviceList> OpenPresentDevices() override {
    if (!opens) return nullptr;
    ++open_lists;
    return std::make_unique<FakeList>(*this);
  }

  std::wstring ReadMachineValue(const std::wstring& keyPath,
                                const std::wstring& valueName) override {
    const std::wstring entry = keyPath + L"|" + valueName;
    registry_reads.push_back(entry);
    const auto found = machine_values.find(entry);
    return found == machine_values.end() ? std::wstring() : found->second;
  }

  // Latin-1: each byte is the character of the same number.
  std::wstring TextFromAnsi(const std::string& bytes) const override {
    std::wstring text;
    text.reserve(bytes.size());
    for (unsigned char c : bytes) text.push_back(static_cast<wchar_t>(c));
    return text;
  }

  void SetDriverValue(const std::wstring& controlSet, const std::wstring& driverKey,
                      const std::wstring& name, const std::wstring& value) {
    machine_values[L"System\\" + controlSet + L"\\Control\\Class\\" + driverKey + L"|" + name] =
        value;
  }

  std::vector<FakeDevice> devices;
  std::unordered_map<std::wstring, std::wstring> machine_values;  // "<key path>|<value name>"
  std::vector<std::wstring> registry_reads;
  bool opens = true;
  int open_lists = 0;
  int closed_lists = 0;
  int status_queries = 0;

 private:
  class FakeList : public qb::portable::DeviceList {
   public:
    explicit FakeList(FakeDeviceSource& source) : source_(source) {}
    ~FakeList() override {
      ++source_.closed_lists;
      if (source_.events_) source_.events_->push_back(L"list closed");
    }

    bool SelectDevice(std::uint32_t index) override {
      current_ = index < source_.devices.size() ? &source_.devices[index] : nullptr;
      return current_ != nullptr;
    }

    qb::portable::PropertyReply ReadProperty(std::uint32_t code,
                                             std::uint32_t bufferSize) override {
      qb::portable::PropertyReply reply;
      const FakeDevice& device = *current_;
      if (bufferSize == 0 && device.empty_success.count(code)) {
        reply.succeeded = true;
        return reply;
      }
      if (bufferSize == 0 && device.query_errors.count(code)) {
        reply.last_error = device.query_errors.at(code);
        return reply;
      }
      const auto found = device.properties.find(code);
      if (found == device.properties.end()) {
        reply.last_error = qb::portable::kErrorInvalidData;
        return reply;
      }
      const FakeProperty& property = found->second;
      reply.type = property.type;
      reply.required_size = static_cast<std::uint32_t>(property.bytes.size());
      if (bufferSize < property.bytes.size()) {
        reply.last_error = qb::portable::kErrorInsufficientBuffer;
        return reply;
      }
      if (device.failing_reads.count(code)) {
        reply.last_error = 1117;  // ERROR_IO_DEVICE
        return reply;
      }
      reply.succeeded = true;
      reply.bytes = property.bytes;
      if (device.overlong_replies.count(code)) reply.bytes += "GARBAGE";
      return reply;
    }

    qb::portable::NodeStatus QueryNodeStatus() override {
      ++source_.status_queries;
      return current_->node;
    }

   private:
    FakeDeviceSource& source_;
    const FakeDevice* current_ = nullptr;
  };

  std::vector<std::wstring>* events_;
};

}  // namespace qb::portable::test::devices
