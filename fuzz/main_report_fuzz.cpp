// The main edition's scan report with arbitrary bytes in every value: ten computer lines and
// one line per device with thirteen fields and exactly twelve "[;]" between them; only the
// ends of the whole text lose blanks and control characters.
#include <vector>

#include "main/scan/scan_report.h"
#include "report_check.h"

namespace {

using Fields = std::vector<std::string>;

bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  qb::main::ComputerFacts facts;
  std::string* const values[] = {&facts.Bios,
                                 &facts.ComputerName,
                                 &facts.OperatingSystem,
                                 &facts.OSVersion,
                                 &facts.MaxProcessMemorySize,
                                 &facts.OSArchitecture,
                                 &facts.IdentifyingNumber,
                                 &facts.CSProductVersion,
                                 &facts.Model,
                                 &facts.Manufacturer};
  for (std::string* value : values) *value = qb::fuzz::Bytes(data, 40);
  std::vector<qb::main::TDriverRecord> drivers(data.ConsumeIntegralInRange<std::size_t>(0, 4));
  std::vector<std::string> digests;
  for (auto& r : drivers) {
    for (std::string* field :
         {&r.Name, &r.DriverVersion, &r.ProviderName, &r.DriverDate, &r.DeviceInstanceID, &r.Driver,
          &r.ClassName, &r.InfPath, &r.HardwareIDs, &r.CompatibleIDs, &r.MatchingDeviceID})
      *field = qb::fuzz::Bytes(data, 24);
    r.ProblemCode = data.ConsumeIntegral<std::uint32_t>();
    digests.push_back(data.ConsumeBool() ? std::string(32, 'A') : std::string());
  }
  const std::string systemRoot = qb::fuzz::Bytes(data, 16);

  std::size_t asked = 0;
  const std::string text =
      qb::main::BuildDriverReportText(facts, drivers, systemRoot, [&](const std::string& path) {
        FUZZ_CHECK(asked < drivers.size());
        FUZZ_CHECK(path == systemRoot + "\\inf\\" + drivers[asked].InfPath);
        return digests[asked++];
      });
  FUZZ_CHECK(asked == drivers.size());

  // The untrimmed text, built from the lengths; then the trim may only have cut its ends.
  static const char* const keys[] = {"bios=",
                                     "CSName=",
                                     "Caption=",
                                     "Version=",
                                     "MaxProcessMemorySize=",
                                     "OSArchitecture=",
                                     "IdentifyingNumber=",
                                     "CSProuctVersion=",
                                     "Model=",
                                     "Manufacturer="};
  std::string full;
  for (std::size_t i = 0; i < 10; ++i) full += "\r\n" + std::string(keys[i]) + *values[i];
  std::vector<std::size_t> lineStarts;
  for (std::size_t n = 0; n < drivers.size(); ++n) {
    const auto& r = drivers[n];
    lineStarts.push_back(full.size());
    full += "\r\ndriver_" + std::to_string(n + 1) + "=";
    const Fields fields = {r.Name,          r.DriverVersion,    r.ProviderName,
                           r.DriverDate,    r.DeviceInstanceID, r.Driver,
                           r.ClassName,     r.InfPath,          r.HardwareIDs,
                           r.CompatibleIDs, r.MatchingDeviceID, std::to_string(r.ProblemCode),
                           digests[n]};
    std::size_t at = full.size();
    for (std::size_t i = 0; i < fields.size(); ++i) full += (i ? "[;]" : "") + fields[i];
    qb::fuzz::ExpectFields(full, at, fields, std::string("[;]"));
  }
  // Nothing is cut from the front but the opening CR LF ("bios=" is no blank).
  FUZZ_CHECK(text.compare(0, 5, "bios=") == 0);
  FUZZ_CHECK(full.compare(2, text.size(), text) == 0);
  for (std::size_t i = 2 + text.size(); i < full.size(); ++i) FUZZ_CHECK(Blank(full[i]));
  FUZZ_CHECK(!Blank(text.back()));

  // Where no value holds a line break or a separator, lines and fields split cleanly.
  bool plain = true;
  for (std::string* value : values)
    plain = plain && value->find_first_of("\r\n[;]") == std::string::npos;
  for (const auto& r : drivers)
    for (const std::string* f :
         {&r.Name, &r.DriverVersion, &r.ProviderName, &r.DriverDate, &r.DeviceInstanceID, &r.Driver,
          &r.ClassName, &r.InfPath, &r.HardwareIDs, &r.CompatibleIDs, &r.MatchingDeviceID})
      plain = plain && f->find_first_of("\r\n[;]") == std::string::npos;
  if (plain) {
    FUZZ_CHECK(qb::fuzz::Count(text, "\r\n") == 9 + drivers.size());
    FUZZ_CHECK(qb::fuzz::Count(text, "[;]") == 12 * drivers.size());
  }
  return 0;
}
