#include "portable/pcinfo/computer_info.h"

#include <functional>
#include <optional>

namespace qb::portable {
namespace {

constexpr wchar_t kCimv2[] = L"winmgmts:\\\\.\\root\\cimv2";
constexpr wchar_t kRootWmi[] = L"winmgmts:\\\\.\\root\\WMI";
constexpr wchar_t kRootCimv2[] = L"winmgmts:\\\\.\\root\\CIMV2";
constexpr wchar_t kCrLf[] = L"\r\n";
constexpr wchar_t kStep[] = L"Getting Hardware Info";

// Thrown by a yield that finds the stop flag set; the block is then abandoned.
struct ScanStopped {};

using ItemVisit = std::function<void(const WmiItem*)>;

// Visits every object; a query that could not be run is visited once, with no object.
void ForEachOrOnce(const std::optional<WmiItems>& items, const ItemVisit& visit) {
  if (!items) return visit(nullptr);
  for (const auto& item : *items) visit(item.get());
}

void ForEach(const std::optional<WmiItems>& items, const ItemVisit& visit) {
  if (!items) return;
  for (const auto& item : *items) visit(item.get());
}

// Overwrites the value only when the property could be read.
void Assign(std::wstring& value, const std::optional<std::wstring>& read) {
  if (read) value = *read;
}

std::wstring TrimBlanks(const std::wstring& text) {
  const auto first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

class ComputerBlock {
 public:
  ComputerBlock(WmiMonikers& wmi, const ComputerFallbacks& fallbacks, ScanProgress& progress)
      : wmi_(wmi), fallbacks_(fallbacks), progress_(progress) {}

  std::wstring Build() {
    progress_.SetStatus(kStep);
    progress_.WriteLog(kStep);
    Log(L"Computer Name");
    AddBios();
    Yield();
    Log(L"OSVERSION");
    ReadOperatingSystem();
    AddOperatingSystemLines();
    AddProducts();
    AddComputerSystems(ModelSuffix());
    return block_;
  }

 private:
  void Log(const std::wstring& part) { progress_.WriteLog(std::wstring(kStep) + L" - " + part); }

  void Yield() {
    progress_.DoEvents();
    if (progress_.StopRequested()) throw ScanStopped{};
  }

  void Line(const std::wstring& key, const std::wstring& value) {
    block_ += kCrLf + key + value;
  }

  // A line whose property cannot be read is left out whole.
  void LineIfRead(const std::wstring& key, const std::optional<std::wstring>& value,
                  const std::wstring& suffix = {}) {
    if (value) Line(key, *value + suffix);
  }

  void AddBios() {
    auto services = wmi_.Open(kCimv2);
    if (!services) computer_name_ = fallbacks_.LocalComputerName();
    Log(L"Bios");
    const auto bios = RunQuery(services.get(), L"SELECT * FROM Win32_BIOS", kWmiDefaultQueryFlags);
    Yield();
    ForEachOrOnce(bios, [&](const WmiItem* item) {
      Assign(bios_text_, PropertyJoined(item, L"BIOSVersion"));
      Line(L"bios=", bios_text_);
    });
  }

  void ReadOperatingSystem() {
    auto services = wmi_.Open(kCimv2);
    if (!services) caption_ = version_ = fallbacks_.WindowsProductName();
    Log(L"Memory Info");
    const auto systems =
        RunQuery(services.get(), L"SELECT * FROM Win32_OperatingSystem", kWmiDefaultQueryFlags);
    ForEachOrOnce(systems, [&](const WmiItem* item) {
      Yield();
      Assign(computer_name_, PropertyText(item, L"CSName"));
      Assign(caption_, PropertyText(item, L"Caption"));
      Assign(version_, PropertyText(item, L"Version"));
      Assign(memory_, PropertyText(item, L"MaxProcessMemorySize"));
      architecture_ = fallbacks_.Is64BitProcess() || fallbacks_.IsWow64() ? L"64bits" : L"32bits";
    });
  }

  void AddOperatingSystemLines() {
    Line(L"CSName=", computer_name_);
    Line(L"Caption=", caption_);
    Line(L"Version=", version_);
    Line(L"MaxProcessMemorySize=", memory_);
    Line(L"OSArchitecture=", architecture_);
  }

  void AddProducts() {
    Log(L"Win32_ComputerSystemProduct");
    auto services = wmi_.Open(kCimv2);
    const auto products = RunQuery(services.get(), L"SELECT * FROM Win32_ComputerSystemProduct",
                                   kWmiDefaultQueryFlags);
    Yield();
    ForEach(products, [&](const WmiItem* item) {
      Yield();
      LineIfRead(L"IdentifyingNumber=", PropertyText(item, L"IdentifyingNumber"));
      LineIfRead(L"CSProuctVersion=", PropertyText(item, L"Version"));
    });
  }

  std::wstring ModelSuffix() {
    std::wstring description = GetComputerModel(wmi_);
    if (description.empty()) description = GetComputerModelV2(wmi_);
    return description.empty() ? std::wstring() : L" (" + description + L")";
  }

  void AddComputerSystems(const std::wstring& modelSuffix) {
    Log(L"Win32_ComputerSystem");
    auto services = wmi_.Open(kCimv2);
    const auto systems =
        RunQuery(services.get(), L"SELECT * FROM Win32_ComputerSystem", kWmiDefaultQueryFlags);
    Yield();
    ForEach(systems, [&](const WmiItem* item) {
      Yield();
      LineIfRead(L"Model=", PropertyText(item, L"Model"), modelSuffix);
      LineIfRead(L"Manufacturer=", PropertyText(item, L"Manufacturer"));
    });
  }

  WmiMonikers& wmi_;
  const ComputerFallbacks& fallbacks_;
  ScanProgress& progress_;
  std::wstring block_;
  std::wstring bios_text_, computer_name_, caption_, version_, memory_, architecture_;
};

// A property read and not empty.
std::optional<std::wstring> NonEmpty(const WmiItem* item, const std::wstring& name) {
  auto text = PropertyText(item, name);
  if (text && text->empty()) return std::nullopt;
  return text;
}

}  // namespace

std::wstring GetComputerInfo(WmiMonikers& wmi, const ComputerFallbacks& fallbacks,
                             ScanProgress& progress) {
  try {
    return ComputerBlock(wmi, fallbacks, progress).Build();
  } catch (const ScanStopped&) {
    return {};
  }
}

std::wstring GetComputerModel(WmiMonikers& wmi) {
  auto services = wmi.Open(kRootWmi);
  const auto items =
      RunQuery(services.get(), L"SELECT * FROM MS_SystemInformation", kWmiForwardOnlyFlags);
  std::wstring description;
  ForEach(items, [&](const WmiItem* item) {
    if (const auto family = NonEmpty(item, L"SystemFamily")) description = *family;
    if (const auto version = NonEmpty(item, L"SystemVersion")) {
      if (description.empty())
        description = *version;
      else if (*version != description)
        description += L"/" + *version;
    }
    if (const auto sku = NonEmpty(item, L"SystemSKU")) description += L"- SKU:" + *sku;
  });
  return description;
}

std::wstring GetComputerModelV2(WmiMonikers& wmi) {
  auto services = wmi.Open(kRootCimv2);
  const auto items = RunQuery(services.get(), L"SELECT * FROM Win32_ComputerSystemProduct",
                              kWmiForwardOnlyFlags);
  std::wstring description;
  ForEach(items, [&](const WmiItem* item) {
    if (const auto version = NonEmpty(item, L"Version")) description = *version;
    if (const auto sku = NonEmpty(item, L"SKUNumber")) description += L"-SKU: " + *sku;
  });
  return TrimBlanks(description);
}

}  // namespace qb::portable
