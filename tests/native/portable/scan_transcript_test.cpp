// A whole portable scan over a fixed inventory, from the device walk to the written page: every
// status text, log line and trace line in order, and the page's bytes, compared with the
// transcript kept in tests/native/golden. Set QB_UPDATE_GOLDEN=1 to write it anew (and review
// the difference before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "device_test_fakes.h"
#include "portable/devices/device_report.h"
#include "portable/scan/scan_delivery.h"
#include "portable/scan/scan_report.h"
#include "portable/scan/scan_run.h"
#include "portable/scan/submission_page.h"
#include "portable/support/base64_coder.h"

namespace {

using qb::portable::test::devices::FakeDevice;
using qb::portable::test::devices::FakeDeviceSource;
using qb::portable::test::devices::MultiSzProperty;
using qb::portable::test::devices::SzProperty;

// Both class GUIDs are lower case here. The registry keys below write the same GUIDs in upper
// case.
const std::string kNetClass = "{4d36e972-e325-11ce-bfc1-08002be10318}";
const std::string kDisplayClass = "{4d36e968-e325-11ce-bfc1-08002be10318}";

// The inventory: a network card, a display with a non-ASCII name and a long version, a hidden
// device, a device without a driver, and one without hardware IDs.
FakeDeviceSource Inventory() {
  FakeDeviceSource source;
  FakeDevice net;
  net.properties[qb::portable::kPropertyClassGuid] = SzProperty(kNetClass);
  net.properties[qb::portable::kPropertyFriendlyName] = SzProperty("Intel(R) Ethernet Connection");
  // The driver property is the class GUID, a backslash and an instance number, which matches the
  // key used for the driver values below except for letter case.
  net.properties[qb::portable::kPropertyDriver] = SzProperty(kNetClass + "\\0007");
  net.properties[qb::portable::kPropertyHardwareId] =
      MultiSzProperty({"PCI\\VEN_8086&DEV_15A3&REV_03", "PCI\\VEN_8086&DEV_15A3"});
  net.properties[qb::portable::kPropertyCompatibleIds] = MultiSzProperty({"PCI\\CC_0200"});
  net.properties[qb::portable::kPropertyClass] = SzProperty("Net");
  source.devices.push_back(net);
  const std::wstring netKey = L"{4D36E972-E325-11CE-BFC1-08002BE10318}\\0007";
  // The version has a space at each end, so the transcript records how the report treats
  // surrounding spaces.
  source.SetDriverValue(L"CurrentControlSet", netKey, L"DriverVersion", L" 12.15.22.6 ");
  source.SetDriverValue(L"CurrentControlSet", netKey, L"DriverDate", L"3-21-2016");
  source.SetDriverValue(L"CurrentControlSet", netKey, L"ProviderName", L"Intel");
  source.SetDriverValue(L"CurrentControlSet", netKey, L"InfPath", L"oem7.inf");
  source.SetDriverValue(L"CurrentControlSet", netKey, L"MatchingDeviceId",
                        L"PCI\\VEN_8086&DEV_15A3");

  FakeDevice display;
  display.properties[qb::portable::kPropertyClassGuid] = SzProperty(kDisplayClass);
  display.properties[qb::portable::kPropertyDeviceDesc] =
      SzProperty("Ger\xe4t <Anzeige> & \"Grafik\"");
  display.properties[qb::portable::kPropertyDriver] = SzProperty(kDisplayClass + "\\0000");
  display.properties[qb::portable::kPropertyHardwareId] =
      MultiSzProperty({"PCI\\VEN_10DE&DEV_1C82"});
  display.properties[qb::portable::kPropertyClass] = SzProperty("Display");
  display.node.problem = 28;
  source.devices.push_back(display);
  const std::wstring displayKey = L"{4D36E968-E325-11CE-BFC1-08002BE10318}\\0000";
  std::wstring longVersion;
  // Each pass adds a digit and a dot, so the text stops at exactly 700 characters: 350 pairs
  // cycling from 0. to 9.
  for (int i = 0; longVersion.size() < 700; ++i) longVersion += {wchar_t(L'0' + i % 10), L'.'};
  // These values are stored under ControlSet002, unlike the network card's, which sit under
  // CurrentControlSet.
  source.SetDriverValue(L"ControlSet002", displayKey, L"DriverVersion", longVersion);
  source.SetDriverValue(L"ControlSet002", displayKey, L"InfPath", L"oem12.inf");

  // A copy of the network card with only its status changed, so the two devices differ in that one
  // field.
  FakeDevice hidden = net;
  hidden.node.status = 0x40000000;  // not shown in the device manager
  source.devices.push_back(hidden);

  // This device has hardware IDs only, with no class, name or driver property.
  FakeDevice noDriver;
  noDriver.properties[qb::portable::kPropertyHardwareId] = MultiSzProperty({"ROOT\\UNKNOWN"});
  source.devices.push_back(noDriver);

  FakeDevice noIds;
  // This device has a name only, with no hardware IDs.
  noIds.properties[qb::portable::kPropertyFriendlyName] = SzProperty("No IDs");
  source.devices.push_back(noIds);
  return source;
}

// The scan's host over the fixed inventory: the real device walk, scan result, page fill and
// delivery; every report and action goes into one transcript.
class TranscriptHost : public qb::portable::ScanHost, public qb::portable::PageDelivery {
 public:
  void SetStatus(const std::wstring& text) override { Say(L"status: " + text); }
  void WriteLog(const std::wstring& message) override { Say(L"log: " + message); }
  void AppendTrace(const std::wstring& line) override { Say(L"trace: " + line); }
  void DoEvents() override {}
  bool StopRequested() const override { return false; }
  void ClearStopFlag() override {}
  // The real device walk over the fake source produces the report. Message boxes it raises are
  // recorded as box lines instead of being shown. The computer block is fixed text, so the result
  // does not depend on the machine running the test.
  std::wstring GetScanResult() override {
    const std::wstring report =
        qb::portable::DeviceManagerApi(source_, *this, [this](const std::wstring& text) {
          Say(L"box: " + text);
        }).GetDriverReport();
    return qb::portable::GetScanResult_V2(report, [] {
      return std::wstring(L"\r\nbios=QB 1.0\r\nCSName=DESK-7\r\nCaption=Windows 10 Pro");
    });
  }
  // Plain base64 of the text, so the kept page holds the real encoding.
  std::wstring EncryptData(const std::wstring& text) override {
    return qb::portable::EncodeTextBase64(text);
  }
  void ShowMessage(const std::wstring& text) override { Say(L"message: " + text); }
  void UnloadWaitWindow() override { Say(L"unload wait window"); }
  std::wstring FillPage(const std::wstring& encodedResult) override {
    // Fixed inputs replace every source that would read the machine, so the page bytes can be
    // kept.
    qb::portable::PortablePageInputs inputs;
    inputs.email = L"ann@example.com";
    inputs.password = L"0C9A8074F8640985DA6ABE73BA57ACCD";
    inputs.encoded_drivers = encodedResult;
    inputs.hardware_serial = [] { return std::wstring(L"00-1B-21-3A-4F-5C|WD-123"); };
    inputs.new_scan_id = [] { return std::wstring(L"0000ABCD00120BCD0102030405060708"); };
    inputs.setup_api_log = [] { return std::wstring(L"[Device Install]\r\n>>> ok"); };
    inputs.process_list = [] {
      return std::wstring(L"\r\n0,System Idle Process,,,,,0--VERSION--");
    };
    // The encoder passed in is EncryptData, so the hardware serial, setup log and process list get
    // the same base64 as the result.
    return qb::portable::BuildPortablePage(
        qb::portable::PageTemplate(L"http://127.0.0.1:47811"), inputs,
        [this](const std::wstring& text) { return EncryptData(text); });
  }
  PageDelivery& Delivery() override { return *this; }
  std::wstring TempDir() override { return L"C:\\temp\\quillborne\\"; }
  std::wstring UserProfile() override { return L"C:\\Users\\ann"; }
  void WritePage(const std::wstring& path, const std::wstring& page) override {
    // The size and the full text of the page both go into the transcript, so any change in the
    // page bytes fails the comparison.
    Say(L"page " + path + L" (" + std::to_wstring(page.size()) + L" characters):\n" + page);
  }
  void OpenLink(const std::wstring& path) override { Say(L"open " + path); }
  void MinimiseMainWindow() override { Say(L"minimise main window"); }
  // An empty answer, as from a cancelled dialog. The test runs only the online mode.
  std::wstring ShowSaveAsDialog(const std::wstring&, const std::wstring&) override { return {}; }

  // The test reads this after the scan.
  std::wstring transcript;

 private:
  // Lines end with a bare LF. Printable shows each CR inside the texts as a backslash and r, so
  // the two never mix.
  void Say(const std::wstring& line) { transcript += line + L"\n"; }
  // Each host builds its own inventory, so every run starts from the same devices.
  FakeDeviceSource source_ = Inventory();
};

// UTF-8, with CR shown as "\r" so that line ends stay visible and survive checkouts.
std::string Printable(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) {
    const auto code = static_cast<unsigned long>(c);
    // CR becomes the two characters backslash and r, which leaves the kept file's only line ends
    // to the LFs that Say writes.
    if (c == L'\r') {
      out += "\\r";
    } else if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      // Three-byte form for the remaining codes: the top four bits, then six, then six.
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps the bytes exactly as written. A file that cannot be opened yields an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PortableScanTranscript, FixedInventoryGivesTheKeptReportsAndPageBytes) {
  TranscriptHost host;
  qb::portable::ScanDrivers(L"online", host);
  const std::string seen = Printable(host.transcript);
  // QB_GOLDEN_DIR must be defined at compile time. The file name names the mode that is run.
  const std::string path = std::string(QB_GOLDEN_DIR) + "/portable_scan_online.txt";
  // Only the exact value 1 rewrites the file. The file is then read back below, so an update run
  // always passes.
  if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << seen;
  }
  const std::string kept = ReadFile(path);
  // Stops here when the file is missing or empty, instead of reporting a mismatch against nothing.
  ASSERT_FALSE(kept.empty()) << "no transcript at " << path;
  EXPECT_EQ(seen, kept);
}

}  // namespace
