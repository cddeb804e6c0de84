// The computer block (portable) and the model composition (main) from arbitrary WMI answers:
// the block's lines come in their fixed order, each opened by CR LF, or the block is empty
// when the scan is stopped; the model starts with the computer system's model.
#include <vector>

#include "fuzz_support.h"
#include "main/pc_info_fake_wmi.h"
#include "main/pcinfo/compose_model.h"
#include "portable/pcinfo/computer_info.h"
#include "portable/pcinfo_fakes.h"

namespace {

using namespace qb::portable::test::pcinfo;

// Hands back the fuzzed computer name, product name and WOW64 flag; the process is never reported
// as 64-bit.
class Fallbacks : public qb::portable::ComputerFallbacks {
 public:
  std::wstring LocalComputerName() const override { return name; }
  std::wstring WindowsProductName() const override { return product; }
  bool IsWow64() const override { return wow64; }
  bool Is64BitProcess() const override { return false; }
  std::wstring name, product;
  bool wow64 = false;
};

// Set when a text brings a line break of its own: the lines then cannot be told apart.
bool brokenText = false;

// Draws up to maxUnits UTF-16 units. If any CR or LF is drawn, brokenText is set, because such a
// text would split a block line and the key checks could no longer find where lines start.
std::wstring AnyText(FuzzedDataProvider& data, std::size_t maxUnits) {
  std::wstring text = qb::fuzz::WideText(data, maxUnits);
  brokenText = brokenText || text.find_first_of(L"\r\n") != std::wstring::npos;
  return text;
}

// Picks one of three shapes: no value, a text of up to 16 units, or a list of 0 to 3 texts of up
// to 8 units each.
qb::portable::WmiValue AnyValue(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 2)) {
    case 0: return std::monostate{};
    case 1: return AnyText(data, 16);
    default: {
      std::vector<std::wstring> items(data.ConsumeIntegralInRange<std::size_t>(0, 3));
      for (auto& item : items) item = AnyText(data, 8);
      return items;
    }
  }
}

// One draw in eight makes the whole query fail. Otherwise the query answers 0 to 2 objects, and
// each object has each property only on a coin flip, so both empty result sets and missing
// properties occur.
FakeQuery AnyQuery(FuzzedDataProvider& data, const std::vector<std::wstring>& properties) {
  if (data.ConsumeIntegralInRange<int>(0, 7) == 0) return QueryFails();
  std::vector<FakeObject> objects(data.ConsumeIntegralInRange<std::size_t>(0, 2));
  for (auto& object : objects)
    for (const auto& name : properties)
      if (data.ConsumeBool()) object[name] = AnyValue(data);
  return Objects(objects);
}

void CheckPortableBlock(FuzzedDataProvider& data) {
  // brokenText is a global that outlives each input, so it must be cleared before this input's
  // texts are drawn.
  brokenText = false;
  std::map<std::wstring, FakeNamespace> namespaces;
  // One run in eight has no cimv2 namespace at all.
  if (data.ConsumeIntegralInRange<int>(0, 7) != 0) {
    FakeNamespace& cimv2 = namespaces[L"winmgmts:\\\\.\\root\\cimv2"];
    cimv2[L"SELECT * FROM Win32_BIOS"] = AnyQuery(data, {L"BIOSVersion"});
    cimv2[L"SELECT * FROM Win32_OperatingSystem"] =
        AnyQuery(data, {L"CSName", L"Caption", L"Version", L"MaxProcessMemorySize"});
    cimv2[L"SELECT * FROM Win32_ComputerSystemProduct"] =
        AnyQuery(data, {L"IdentifyingNumber", L"Version", L"SKUNumber"});
    cimv2[L"SELECT * FROM Win32_ComputerSystem"] = AnyQuery(data, {L"Model", L"Manufacturer"});
  }
  if (data.ConsumeBool()) {
    namespaces[L"winmgmts:\\\\.\\root\\WMI"][L"SELECT * FROM MS_SystemInformation"] =
        AnyQuery(data, {L"SystemFamily", L"SystemVersion", L"SystemSKU"});
  }
  Fallbacks fallbacks;
  fallbacks.name = AnyText(data, 16);
  fallbacks.product = AnyText(data, 16);
  fallbacks.wow64 = data.ConsumeBool();
  Journal journal;
  FakeWmi wmi(namespaces, journal);
  RecordingProgress progress(journal, data.ConsumeIntegralInRange<int>(0, 12));

  const std::wstring block = qb::portable::GetComputerInfo(wmi, fallbacks, progress);
  // A stopped scan must give an empty block. A scan that was not stopped may still give an empty
  // block, so the line checks run only on a non-empty one.
  if (progress.StopRequested()) FUZZ_CHECK(block.empty());
  if (block.empty()) return;
  FUZZ_CHECK(block.compare(0, 2, L"\r\n") == 0);
  // With a CR or LF inside any drawn text, the line split below would cut values apart, so only
  // the leading CR LF is checked.
  if (brokenText) return;
  // Each line's key, in order: bios=..., the five system lines once each, then products and
  // computer systems.
  static const std::vector<std::wstring> order = {L"bios=",
                                                  L"CSName=",
                                                  L"Caption=",
                                                  L"Version=",
                                                  L"MaxProcessMemorySize=",
                                                  L"OSArchitecture=",
                                                  L"IdentifyingNumber=",
                                                  L"CSProuctVersion=",
                                                  L"Model=",
                                                  L"Manufacturer="};
  // lastKey is the order index of the previous line's key, starting at bios (0); fixedLines counts
  // the lines with keys 1 to 5.
  std::size_t lastKey = 0, fixedLines = 0;
  for (std::size_t at = 0; at < block.size();) {
    FUZZ_CHECK(block.compare(at, 2, L"\r\n") == 0);
    // A line runs from just after its CR LF to the next CR LF, or to the end of the block.
    const std::size_t next = std::min(block.find(L"\r\n", at + 2), block.size());
    const std::wstring line = block.substr(at + 2, next - at - 2);
    std::size_t key = order.size();
    // The first key in order that prefixes the line is taken; a line matching no key fails the
    // check below.
    for (std::size_t k = 0; k < order.size() && key == order.size(); ++k)
      if (line.compare(0, order[k].size(), order[k]) == 0) key = k;
    FUZZ_CHECK(key < order.size());
    // The five system lines must follow each other directly. Since lastKey starts at 0, the first
    // of them must be CSName (1), and after it come Caption (2) up to OSArchitecture (5), so each
    // appears once.
    if (key >= 1 && key <= 5) {
      FUZZ_CHECK(key == lastKey + 1);
      ++fixedLines;
    }
    // Keys never go back, except among products and computer systems: Model (8) followed by
    // IdentifyingNumber (6) passes, while bios after any other line fails.
    FUZZ_CHECK(key >= lastKey || key >= 6);
    lastKey = key;
    at = next;
  }
  FUZZ_CHECK(fixedLines == 5);
}

// Each of the seven WMI answers fails one time in eight. Otherwise it has 0 to 2 instances, each
// holding a byte text of up to 16 on a coin flip.
void CheckMainModel(FuzzedDataProvider& data) {
  std::map<std::string, qb::main::test::FakeAnswer> answers;
  for (const char* key :
       {"cimv2:Win32_ComputerSystem.Model", "wmi:MS_SystemInformation.SystemProductName",
        "wmi:MS_SystemInformation.SystemFamily", "wmi:MS_SystemInformation.SystemVersion",
        "wmi:MS_SystemInformation.SystemSKU", "cimv2:Win32_ComputerSystemProduct.Name",
        "cimv2:Win32_ComputerSystemProduct.SKUNumber"}) {
    if (data.ConsumeIntegralInRange<int>(0, 7) == 0) {
      answers[key] = qb::main::test::Failure();
      continue;
    }
    std::vector<std::optional<std::string>> instances(
        data.ConsumeIntegralInRange<std::size_t>(0, 2));
    for (auto& instance : instances)
      if (data.ConsumeBool()) instance = qb::fuzz::Bytes(data, 16);
    answers[key] = qb::main::test::Values(instances);
  }
  const qb::main::test::FakeWmi wmi(answers);
  std::string model;
  wmi.Cimv2Value("Win32_ComputerSystem", "Model", model);
  const std::string composed = qb::main::ComposeModel(wmi);
  FUZZ_CHECK(composed.compare(0, model.size(), model) == 0);
  // Anything after the model must be " (" plus at least one character plus ")". For example, model
  // "M" may compose to "M (x)", whose length of 5 exceeds 1 + 3.
  if (composed.size() > model.size()) {
    FUZZ_CHECK(composed.compare(model.size(), 2, " (") == 0 && composed.back() == ')');
    FUZZ_CHECK(composed.size() > model.size() + 3);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // The first drawn flag picks which of the two checks this input exercises.
  if (data.ConsumeBool())
    CheckPortableBlock(data);
  else
    CheckMainModel(data);
  return 0;
}
