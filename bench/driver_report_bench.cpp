// Assembly of the scan report for many devices (digests stand in, no file is read).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "main/scan/scan_report.h"

namespace {

// Builds `count` records that differ only in the name's trailing index and in the problem code.
// Every third device, counting from index 0, gets problem code 28, so the 10000 devices of the run
// give 3334 devices with a problem and 6666 without.
std::vector<qb::main::TDriverRecord> Devices(int count) {
  std::vector<qb::main::TDriverRecord> devices(count);
  for (int i = 0; i < count; ++i) {
    auto& d = devices[i];
    d.Name = "Standard SATA AHCI Controller " + std::to_string(i);
    d.DriverVersion = "10.0.19041.1";
    d.ProviderName = "Microsoft";
    d.DriverDate = "6-21-2006";
    d.DeviceInstanceID = "PCI\\VEN_8086&DEV_A102&SUBSYS_86941043&REV_31\\3&11583659&0&B8";
    d.Driver = "{4d36e96a-e325-11ce-bfc1-08002be10318}\\0000";
    d.ClassName = "hdc";
    d.InfPath = "mshdc.inf";
    d.HardwareIDs = "PCI\\VEN_8086&DEV_A102&SUBSYS_86941043&REV_31, PCI\\VEN_8086&DEV_A102";
    d.CompatibleIDs = "PCI\\VEN_8086&CC_010601, PCI\\VEN_8086&CC_0106, PCI\\CC_010601";
    d.MatchingDeviceID = "PCI\\CC_010601";
    d.ProblemCode = i % 3 ? 0 : 28;
  }
  return devices;
}

void BM_DriverReport(benchmark::State& state) {
  qb::main::ComputerFacts facts;
  facts.Bios = "ALASKA - 1072009";
  facts.ComputerName = "DESKTOP-1";
  facts.OperatingSystem = "Microsoft Windows 10 Pro";
  facts.Manufacturer = "ASUS";
  // The devices are built once, before the timed loop, so each iteration measures only the
  // report's assembly over the same list.
  const auto devices = Devices(static_cast<int>(state.range(0)));
  // Every digest is the same 32 characters whatever path it is given, so each device's digest adds
  // a fixed length to the report.
  const auto digest = [](const std::string&) { return std::string(32, 'A'); };
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = qb::main::BuildDriverReportText(facts, devices, "C:\\Windows", digest);
    // Adds up the report text's length over all iterations, so the bytes-processed figure is the
    // text produced per second.
    bytes += text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_DriverReport)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
