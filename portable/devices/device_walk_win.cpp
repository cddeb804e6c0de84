#include "portable/devices/device_walk_win.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "portable/devices/setup_api_win.h"
#include "portable/support/registry_win.h"
#include "shared/win/ansi_win.h"

namespace qb::portable {
namespace {

// An open device list; the list is destroyed with it.
class SystemDeviceList final : public DeviceList {
 public:
  SystemDeviceList(std::shared_ptr<const SetupApi> api, HDEVINFO list)
      : api_(std::move(api)), list_(list) {}
  ~SystemDeviceList() override { api_->DestroyDeviceInfoList(list_); }
  SystemDeviceList(const SystemDeviceList&) = delete;
  SystemDeviceList& operator=(const SystemDeviceList&) = delete;

  bool SelectDevice(std::uint32_t index) override {
    device_ = SP_DEVINFO_DATA{};
    device_.cbSize = sizeof device_;  // 28 bytes in the 32-bit build, 32 in the 64-bit one
    read_ahead_.reset();
    return api_->EnumDeviceInfo(list_, index, &device_) != FALSE;
  }

  // The report asks each property's size first, then reads it: two calls, each a registry
  // round trip. One call into a buffer of the source's own answers both when the value fits:
  // the size query gets what a call without a buffer says (the type and the size the data
  // needs), and the read that follows gets the bytes already read.
  PropertyReply ReadProperty(std::uint32_t code, std::uint32_t bufferSize) override {
    if (bufferSize == 0) return QuerySize(code);
    if (read_ahead_ && read_ahead_->code == code &&
        bufferSize >= read_ahead_->reply.required_size) {
      PropertyReply reply = std::move(read_ahead_->reply);
      read_ahead_.reset();
      return reply;
    }
    return Call(code, bufferSize);
  }

  NodeStatus QueryNodeStatus() override {
    ULONG status = 0;  // preset: some systems report success without writing either
    ULONG problem = 0;
    NodeStatus node;
    node.result = api_->GetDevNodeStatus(&status, &problem, device_.DevInst, 0);
    node.status = status;
    node.problem = problem;
    return node;
  }

 private:
  // Large enough for nearly every property; a longer one is asked for its size after all.
  static constexpr std::uint32_t kReadAheadSize = 1024;

  struct ReadAhead {
    std::uint32_t code;
    PropertyReply reply;  // the successful read
  };

  PropertyReply QuerySize(std::uint32_t code) {
    PropertyReply read = Call(code, kReadAheadSize);
    read_ahead_.reset();
    // Nothing to read (the data needs no byte), or no data at all: as a size query says.
    if (!read.succeeded || read.required_size == 0) {
      read.bytes.clear();
      return read;
    }
    PropertyReply size;
    size.last_error = ERROR_INSUFFICIENT_BUFFER;
    size.type = read.type;
    size.required_size = read.required_size;
    read_ahead_ = ReadAhead{code, std::move(read)};
    return size;
  }

  PropertyReply Call(std::uint32_t code, std::uint32_t bufferSize) {
    std::string buffer(bufferSize, '\0');
    DWORD type = 0;
    DWORD required = 0;
    ::SetLastError(ERROR_SUCCESS);
    const BOOL succeeded = api_->GetDeviceRegistryProperty(
        list_, &device_, code, &type, bufferSize ? reinterpret_cast<BYTE*>(buffer.data()) : nullptr,
        bufferSize, &required);
    PropertyReply reply;
    reply.succeeded = succeeded != FALSE;
    reply.last_error = succeeded ? ERROR_SUCCESS : ::GetLastError();
    reply.type = type;
    reply.required_size = required;
    if (succeeded) {
      buffer.resize(std::min<std::size_t>(required, buffer.size()));
      reply.bytes = std::move(buffer);
    }
    return reply;
  }

  std::shared_ptr<const SetupApi> api_;
  HDEVINFO list_;
  SP_DEVINFO_DATA device_{};
  std::optional<ReadAhead> read_ahead_;  // the current device's property read with its size
};

}  // namespace

std::unique_ptr<DeviceList> SystemDeviceSource::OpenPresentDevices() {
  std::shared_ptr<const SetupApi> api = BindSetupApi();
  if (!api) return nullptr;
  const HDEVINFO list =
      api->GetClassDevs(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (list == INVALID_HANDLE_VALUE) return nullptr;
  try {
    return std::make_unique<SystemDeviceList>(api, list);
  } catch (...) {
    api->DestroyDeviceInfoList(list);
    throw;
  }
}

std::wstring SystemDeviceSource::ReadMachineValue(const std::wstring& keyPath,
                                                  const std::wstring& valueName) {
  const RegistryValue value =
      clsRegistry().LoadValue(keyPath, valueName, std::wstring(), L"HKEY_LOCAL_MACHINE");
  return std::visit(
      [this](const auto& data) -> std::wstring {
        using Kind = std::decay_t<decltype(data)>;
        if constexpr (std::is_same_v<Kind, std::wstring>) {
          return data;
        } else if constexpr (std::is_same_v<Kind, std::uint32_t>) {
          return std::to_wstring(data);
        } else if constexpr (std::is_same_v<Kind, std::vector<std::uint8_t>>) {
          return TextFromAnsi(std::string(data.begin(), data.end()));
        } else {
          return std::wstring();
        }
      },
      value);
}

std::wstring SystemDeviceSource::TextFromAnsi(const std::string& bytes) const {
  return qb::win::FromAnsi(bytes);
}

}  // namespace qb::portable
