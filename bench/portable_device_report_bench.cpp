// The portable device report and its trace for many fake devices. The devices are made up
// as they are read, so the figures are those of the report and its texts, not of a stored
// fake; the trace goes into one growing text, appended to as the trace box is. 100000
// devices show the growth beyond the processor's caches.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "portable/devices/device_report.h"

namespace {

// `count` present devices, device i with a name, class, driver key, two hardware IDs,
// three compatible IDs, every driver value, and problem 28 on every third device.
class GeneratedDevices : public qb::portable::DeviceSource {
 public:
  explicit GeneratedDevices(std::uint32_t count) : count_(count) {}

  std::unique_ptr<qb::portable::DeviceList> OpenPresentDevices() override {
    return std::make_unique<List>(count_);
  }

  std::wstring ReadMachineValue(const std::wstring& keyPath,
                                const std::wstring& valueName) override {
    if (keyPath.find(L"CurrentControlSet") == std::wstring::npos) return {};
    if (valueName == L"DriverVersion") return L"10.0.19041.1";
    if (valueName == L"DriverDate") return L"6-21-2006";
    if (valueName == L"ProviderName") return L"Microsoft";
    if (valueName == L"InfPath") return L"mshdc.inf";
    if (valueName == L"MatchingDeviceId") return L"PCI\\CC_010601";
    return {};
  }

  std::wstring TextFromAnsi(const std::string& bytes) const override {
    return std::wstring(bytes.begin(), bytes.end());
  }

 private:
  class List : public qb::portable::DeviceList {
   public:
    explicit List(std::uint32_t count) : count_(count) {}

    bool SelectDevice(std::uint32_t index) override {
      index_ = index;
      return index < count_;
    }

    qb::portable::PropertyReply ReadProperty(std::uint32_t code,
                                             std::uint32_t bufferSize) override {
      qb::portable::PropertyReply reply;
      const std::string n = std::to_string(index_);
      std::string data;
      reply.type = qb::portable::kRegSz;
      switch (code) {
        case qb::portable::kPropertyClassGuid:
          data = "{4d36e96a-e325-11ce-bfc1-08002be10318}";
          break;
        case qb::portable::kPropertyFriendlyName:
          data = "Standard SATA AHCI Controller " + n;
          break;
        case qb::portable::kPropertyDriver:
          data = "{4d36e96a-e325-11ce-bfc1-08002be10318}\\" + n;
          break;
        case qb::portable::kPropertyClass: data = "hdc"; break;
        case qb::portable::kPropertyHardwareId:
          reply.type = qb::portable::kRegMultiSz;
          data = "PCI\\VEN_8086&DEV_A102&SUBSYS_86941043&REV_31&INST_" + n + std::string(1, '\0') +
                 "PCI\\VEN_8086&DEV_A102" + std::string(1, '\0');
          break;
        case qb::portable::kPropertyCompatibleIds:
          reply.type = qb::portable::kRegMultiSz;
          data =
              std::string("PCI\\VEN_8086&CC_010601\0PCI\\VEN_8086&CC_0106\0PCI\\CC_010601\0", 59);
          break;
        default:
          reply.type = 0;
          reply.last_error = qb::portable::kErrorInvalidData;
          return reply;
      }
      data.push_back('\0');
      reply.required_size = static_cast<std::uint32_t>(data.size());
      if (bufferSize < data.size()) {
        reply.last_error = qb::portable::kErrorInsufficientBuffer;
        return reply;
      }
      reply.succeeded = true;
      reply.bytes = std::move(data);
      return reply;
    }

    qb::portable::NodeStatus QueryNodeStatus() override {
      qb::portable::NodeStatus node;
      node.problem = index_ % 3 ? 0 : 28;
      return node;
    }

   private:
    std::uint32_t count_;
    std::uint32_t index_ = 0;
  };

  std::uint32_t count_;
};

// Keeps the trace as the box holds it; log and status lines are counted only.
class TraceText : public qb::portable::ScanProgress {
 public:
  void SetStatus(const std::wstring&) override { ++statuses; }
  void WriteLog(const std::wstring&) override { ++logs; }
  void AppendTrace(const std::wstring& line) override {
    // The box holds UTF-16 text, as on Windows (wchar_t is four bytes here).
    text += u"\r\n";
    for (wchar_t c : line) text.push_back(static_cast<char16_t>(c));
  }
  void DoEvents() override {}
  bool StopRequested() const override { return false; }
  void ShowMessage(const std::wstring&) override {}

  std::u16string text = u"Text1\r\n";
  std::size_t statuses = 0;
  std::size_t logs = 0;
};

void BM_PortableDeviceReport(benchmark::State& state) {
  // Keep freed memory in the heap: otherwise the large texts of the bigger runs are mapped
  // afresh and faulted in on every iteration while the smaller ones reuse the heap, and the
  // figures measure the allocator's thresholds instead of the report.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  GeneratedDevices source(static_cast<std::uint32_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    TraceText trace;
    qb::portable::DeviceManagerApi api(source, trace, [](const std::wstring&) {});
    const std::wstring report = api.GetDriverReport();
    if (report.empty()) state.SkipWithError("empty report");
    bytes += report.size() * sizeof(wchar_t) + trace.text.size() * sizeof(char16_t);
    benchmark::DoNotOptimize(report.data());
    benchmark::DoNotOptimize(trace.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["devices"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_PortableDeviceReport)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
