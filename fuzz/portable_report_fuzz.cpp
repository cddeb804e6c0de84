// The portable edition's device report: a record with arbitrary field texts keeps its twelve
// fields and eleven "[;]" exactly where they belong; the whole report, read from devices whose
// properties hold any bytes of any registry type, numbers its records from 1 and keeps twelve
// fields a record wherever no value brings its own separator or line break.
#include <vector>

#include "portable/device_test_fakes.h"
#include "portable/devices/device_report.h"
#include "portable/scan/scan_report.h"
#include "report_check.h"

namespace {

using qb::portable::test::devices::RecordingProgress;

// Every driver key holds the same values, whatever its name.
class FakeDeviceSource : public qb::portable::test::devices::FakeDeviceSource {
 public:
  // Every lookup ignores the key path and answers by value name alone, so each device's driver key
  // reads the same five values; a name that was never set reads as an empty string.
  std::wstring ReadMachineValue(const std::wstring&, const std::wstring& valueName) override {
    const auto found = driver_values.find(valueName);
    return found == driver_values.end() ? std::wstring() : found->second;
  }
  std::map<std::wstring, std::wstring> driver_values;
};

// Appends one record with arbitrary field texts after arbitrary text and reads it back piece by
// piece. The earlier text must be untouched, the number must appear in decimal, and the device id
// and the id joined to the driver key must appear with their outer blanks trimmed. The problem
// code is signed, so a negative code reads back with its minus sign.
void CheckRecord(FuzzedDataProvider& data) {
  qb::portable::DeviceFields d;
  for (std::wstring* f :
       {&d.name, &d.driver_version, &d.provider, &d.driver_date, &d.device_id, &d.driver_key,
        &d.class_name, &d.inf_name, &d.hardware_ids, &d.compatible_ids, &d.matching_device_id})
    *f = qb::fuzz::WideText(data, 24);
  d.problem = data.ConsumeIntegral<std::int64_t>();
  const auto number = data.ConsumeIntegral<std::uint64_t>();
  const std::wstring before = qb::fuzz::WideText(data, 8);

  std::wstring report = before;
  qb::portable::AppendReportRecord(report, number, d);
  std::size_t at = 0;
  // The position moves past each piece it checks, so the final comparison with the report's size
  // proves nothing follows the last field.
  qb::fuzz::ExpectAt(report, at, before);
  qb::fuzz::ExpectAt(report, at, L"\r\ndriver_" + std::to_wstring(number) + L"=");
  const std::vector<std::wstring> fields = {
      d.name,
      d.driver_version,
      d.provider,
      d.driver_date,
      qb::portable::TrimBlanks(d.device_id),
      qb::portable::TrimBlanks(d.device_id + L"\\" + d.driver_key),
      d.class_name,
      d.inf_name,
      d.hardware_ids,
      d.compatible_ids,
      d.matching_device_id,
      std::to_wstring(d.problem)};
  qb::fuzz::ExpectFields(report, at, fields, std::wstring(L"[;]"));
  FUZZ_CHECK(at == report.size());
  // The trace always has ten lines, whatever the field texts hold.
  FUZZ_CHECK(qb::portable::DeviceTraceLines(d).size() == 10);
}

// Builds up to three fake devices whose properties are each present or absent, of any type from 0
// to 11, holding up to 40 arbitrary bytes.
void CheckWholeReport(FuzzedDataProvider& data) {
  FakeDeviceSource source;
  source.devices.resize(data.ConsumeIntegralInRange<std::size_t>(0, 3));
  bool plain = true;
  for (auto& device : source.devices) {
    for (std::uint32_t code : {qb::portable::kPropertyDeviceDesc, qb::portable::kPropertyHardwareId,
                               qb::portable::kPropertyCompatibleIds, qb::portable::kPropertyClass,
                               qb::portable::kPropertyClassGuid, qb::portable::kPropertyDriver,
                               qb::portable::kPropertyFriendlyName}) {
      if (!data.ConsumeBool()) continue;
      qb::portable::test::devices::FakeProperty property;
      property.type = data.ConsumeIntegralInRange<std::uint32_t>(0, 11);
      property.bytes = qb::fuzz::Bytes(data, 40);
      // The exact counts below are checked only while no property bytes and no driver value hold
      // CR, LF or '['.
      plain = plain && property.bytes.find_first_of("\r\n[") == std::string::npos;
      device.properties[code] = property;
    }
    // Each node answer is either zero or one failing flag, so a device may give no record; that is
    // why the record count is only bounded by the device count.
    device.node.result = data.ConsumeBool() ? 0 : qb::portable::kCrNoSuchDevnode;
    device.node.status = data.ConsumeBool() ? 0 : qb::portable::kDnNoShowInDm;
    device.node.problem = data.ConsumeIntegral<std::uint32_t>();
  }
  for (const wchar_t* name :
       {L"DriverVersion", L"DriverDate", L"ProviderName", L"InfPath", L"MatchingDeviceId"}) {
    const std::wstring value = qb::fuzz::WideText(data, 24);
    plain = plain && value.find_first_of(L"\r\n[") == std::wstring::npos;
    source.driver_values[name] = value;
  }
  RecordingProgress progress;
  // A property of a type that is no text shows its box and reads as empty.
  qb::portable::DeviceManagerApi api(source, progress, [](const std::wstring&) {});
  const std::wstring report = api.GetDriverReport();
  // Every device list the report opened must have been closed again.
  FUZZ_CHECK(source.open_lists == source.closed_lists);

  const std::size_t records = qb::fuzz::Count(report, L"\r\ndriver_");
  FUZZ_CHECK(records <= source.devices.size());
  if (plain) {
    // With plain values, each record brings exactly one CR LF and eleven separators; two records
    // give two CR LF and 22 "[;]".
    FUZZ_CHECK(qb::fuzz::Count(report, L"\r\n") == records);
    FUZZ_CHECK(qb::fuzz::Count(report, L"[;]") == 11 * records);
    std::size_t at = 0;
    // Each record found in turn must carry the next number, so records run 1, 2, 3 with no gap.
    for (std::size_t n = 1; n <= records; ++n) {
      at = report.find(L"\r\ndriver_", at);
      FUZZ_CHECK(at != std::wstring::npos);
      qb::fuzz::ExpectAt(report, at, L"\r\ndriver_" + std::to_wstring(n) + L"=");
    }
  }
  const std::wstring result =
      qb::portable::GetScanResult_V2(report, [] { return std::wstring(L"\r\nbios=x"); });
  // An empty report gives an empty result; otherwise the computer text follows the report after
  // one CR LF of its own.
  FUZZ_CHECK(report.empty() ? result.empty() : result == report + L"\r\n\r\nbios=x");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  if (data.ConsumeBool())
    CheckRecord(data);
  else
    CheckWholeReport(data);
  return 0;
}
