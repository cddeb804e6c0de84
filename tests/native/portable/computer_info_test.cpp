/*
 * Tests GetComputerInfo, which builds a block of "\r\n"-prefixed key=value lines from queries in
 * root\cimv2, plus a model description drawn from root\WMI or the product data. ComputerFallbacks
 * supplies the name, caption and architecture when WMI cannot be reached. FakeWmi answers from a
 * map of namespace to query to objects. One Journal collects its opens and queries together with
 * the status, log and yield entries of RecordingProgress, so tests can check both the text and the
 * order of work. Parameterised cases fix the whole block and the model line, and further tests
 * check the step order, GetComputerModel, and that a stop at any yield gives empty text.
 */
#include "portable/pcinfo/computer_info.h"

#include <gtest/gtest.h>

#include "pcinfo_fakes.h"

namespace {

using namespace qb::portable::test::pcinfo;
using Texts = std::vector<std::wstring>;

// The journal records these strings verbatim, so they also serve as the expected text of its open
// and query entries.
constexpr wchar_t kCimv2[] = L"winmgmts:\\\\.\\root\\cimv2";
constexpr wchar_t kRootWmi[] = L"winmgmts:\\\\.\\root\\WMI";
constexpr wchar_t kBios[] = L"SELECT * FROM Win32_BIOS";
constexpr wchar_t kOs[] = L"SELECT * FROM Win32_OperatingSystem";
constexpr wchar_t kProduct[] = L"SELECT * FROM Win32_ComputerSystemProduct";
constexpr wchar_t kSystem[] = L"SELECT * FROM Win32_ComputerSystem";
constexpr wchar_t kFirmware[] = L"SELECT * FROM MS_SystemInformation";

class Fallbacks : public qb::portable::ComputerFallbacks {
 public:
  // wow64 defaults to true, so Fallbacks() makes an unreachable-WMI run report 64bits; the 32bits
  // case needs both flags false.
  explicit Fallbacks(bool wow64 = true, bool process64Bit = false)
      : wow64_(wow64), process64_bit_(process64Bit) {}
  std::wstring LocalComputerName() const override { return L"NETBIOS-NAME"; }
  std::wstring WindowsProductName() const override { return L"Windows 7 Ultimate"; }
  bool IsWow64() const override { return wow64_; }
  bool Is64BitProcess() const override { return process64_bit_; }

 private:
  bool wow64_;
  bool process64_bit_;
};

// root\cimv2 of an ordinary desktop; root\WMI without firmware description.
FakeNamespace Desktop() {
  // BIOSVersion is a list, and the expected block joins its three entries with commas and no added
  // spaces.
  return {
      {kBios, Objects({{{L"BIOSVersion",
                         Texts{L"DELL   - 1072009", L"1.6.0", L"American Megatrends - 5000B"}}}})},
      {kOs, Objects({{{L"CSName", L"DESK-7"},
                      {L"Caption", L"Microsoft Windows 10 Pro"},
                      {L"Version", L"10.0.19045"},
                      {L"MaxProcessMemorySize", L"137438953344"}}})},
      {kProduct, Objects({{{L"IdentifyingNumber", L"5CG1234XYZ"},
                           {L"Version", L"ThinkPad T14 Gen 1"},
                           {L"SKUNumber", L"LENOVO_MT_20S0"}}})},
      {kSystem, Objects({{{L"Model", L"20S0CTO1WW"}, {L"Manufacturer", L"LENOVO"}}})},
  };
}

// Both namespaces are reachable. An empty rootWmi has no firmware query, so the Model line falls
// back to the product description, as in the desktop case.
std::map<std::wstring, FakeNamespace> Reachable(FakeNamespace cimv2, FakeNamespace rootWmi = {}) {
  return {{kCimv2, std::move(cimv2)}, {kRootWmi, std::move(rootWmi)}};
}

struct BlockCase {
  const char* name;
  // An empty map leaves WMI unreachable, so only the fall-backs answer.
  std::map<std::wstring, FakeNamespace> wmi;
  // Given to Fallbacks as the WOW64 answer while the process stays 32-bit, so it alone decides the
  // fall-back architecture.
  bool wow64;
  std::wstring block;
};

// Lets gtest print a failing case by its name instead of dumping its maps.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class ComputerBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ComputerBlock, IsComposedExactly) {
  // The journal is shared by the fake WMI and the progress, but only the finished block is
  // compared here.
  Journal journal;
  FakeWmi wmi(GetParam().wmi, journal);
  qb::portable::test::pcinfo::RecordingProgress progress(journal);
  EXPECT_EQ(qb::portable::GetComputerInfo(wmi, Fallbacks(GetParam().wow64), progress),
            GetParam().block);
}

// The 64-bit build is never under WOW64, yet its Windows is 64-bit.
TEST(ComputerBlockArchitecture, A64BitProcessReports64Bits) {
  Journal journal;
  // With no namespaces WMI is unreachable, so the architecture comes from Is64BitProcess alone.
  FakeWmi wmi({}, journal);
  qb::portable::test::pcinfo::RecordingProgress progress(journal);
  const std::wstring block = qb::portable::GetComputerInfo(wmi, Fallbacks(false, true), progress);
  EXPECT_NE(block.find(L"\r\nOSArchitecture=64bits"), std::wstring::npos) << block.size();
}

// Works on a copy, replacing one query's answer and keeping every other query of the base.
FakeNamespace With(FakeNamespace base, const std::wstring& query, FakeQuery answer) {
  base[query] = std::move(answer);
  return base;
}

// Read together, the cases fix these rules. With WMI unreachable, CSName comes from the NetBIOS
// fall-back and both Caption and Version from the product name. A failed query still writes its
// empty bios= line and the fall-back architecture, while a query with no objects writes neither.
// Each BIOS object adds a bios= line, and an empty list empties it. Null values keep their lines
// with empty values, while product and system properties that cannot be read drop their lines.
// Each Model line takes the description of the last product object, such as "M1 (v2)".
INSTANTIATE_TEST_SUITE_P(
    Cases, ComputerBlock,
    ::testing::Values(
        BlockCase{
            "WmiUnreachable",
            {},
            true,
            L"\r\nbios=\r\nCSName=NETBIOS-NAME\r\nCaption=Windows 7 Ultimate"
            L"\r\nVersion=Windows 7 Ultimate\r\nMaxProcessMemorySize=\r\nOSArchitecture=64bits"},
        BlockCase{
            "WmiUnreachableOn32BitWindows",
            {},
            false,
            L"\r\nbios=\r\nCSName=NETBIOS-NAME\r\nCaption=Windows 7 Ultimate"
            L"\r\nVersion=Windows 7 Ultimate\r\nMaxProcessMemorySize=\r\nOSArchitecture=32bits"},
        BlockCase{"DesktopWithThreePartBiosVersion", Reachable(Desktop()), true,
                  L"\r\nbios=DELL   - 1072009,1.6.0,American Megatrends - 5000B\r\nCSName=DESK-7"
                  L"\r\nCaption=Microsoft Windows 10 Pro\r\nVersion=10.0.19045"
                  L"\r\nMaxProcessMemorySize=137438953344\r\nOSArchitecture=64bits"
                  L"\r\nIdentifyingNumber=5CG1234XYZ\r\nCSProuctVersion=ThinkPad T14 Gen 1"
                  L"\r\nModel=20S0CTO1WW (ThinkPad T14 Gen 1-SKU: LENOVO_MT_20S0)"
                  L"\r\nManufacturer=LENOVO"},
        // Wine: no BIOSVersion, no MaxProcessMemorySize; the values stay empty, the lines stay.
        BlockCase{
            "UnreadableValuesKeepTheirLines",
            Reachable(With(
                With(Desktop(), kBios, Objects({{{L"SMBIOSBIOSVersion", L"Wine"}}})), kOs,
                Objects({{{L"CSName", L"VM"}, {L"Caption", L"Wine"}, {L"Version", L"6.1.7601"}}}))),
            false,
            L"\r\nbios=\r\nCSName=VM\r\nCaption=Wine\r\nVersion=6.1.7601"
            L"\r\nMaxProcessMemorySize=\r\nOSArchitecture=32bits"
            L"\r\nIdentifyingNumber=5CG1234XYZ\r\nCSProuctVersion=ThinkPad T14 Gen 1"
            L"\r\nModel=20S0CTO1WW (ThinkPad T14 Gen 1-SKU: LENOVO_MT_20S0)"
            L"\r\nManufacturer=LENOVO"},
        BlockCase{
            "NullValuesAreEmpty",
            Reachable({{kBios, Objects({{{L"BIOSVersion", Null}}})},
                       {kOs, Objects({{{L"CSName", Null},
                                       {L"Caption", Null},
                                       {L"Version", Null},
                                       {L"MaxProcessMemorySize", Null}}})},
                       {kProduct, Objects({{{L"IdentifyingNumber", Null}, {L"Version", Null}}})},
                       {kSystem, Objects({{{L"Model", Null}, {L"Manufacturer", Null}}})}}),
            true,
            L"\r\nbios=\r\nCSName=\r\nCaption=\r\nVersion=\r\nMaxProcessMemorySize="
            L"\r\nOSArchitecture=64bits\r\nIdentifyingNumber=\r\nCSProuctVersion="
            L"\r\nModel=\r\nManufacturer="},
        BlockCase{"UnreadableProductAndSystemLinesAreLeftOut",
                  Reachable(With(With(Desktop(), kProduct, Objects({{{L"Version", L"V"}}})),
                                 kSystem, Objects({{{L"Manufacturer", L"M"}}}))),
                  true,
                  L"\r\nbios=DELL   - 1072009,1.6.0,American Megatrends - 5000B\r\nCSName=DESK-7"
                  L"\r\nCaption=Microsoft Windows 10 Pro\r\nVersion=10.0.19045"
                  L"\r\nMaxProcessMemorySize=137438953344\r\nOSArchitecture=64bits"
                  L"\r\nCSProuctVersion=V\r\nManufacturer=M"},
        // A query that runs and finds nothing adds nothing; the operating system values stay
        // empty, the architecture too, since it is set per object.
        BlockCase{
            "QueriesWithoutObjects", Reachable({{kBios, Objects({})}, {kOs, Objects({})}}), true,
            L"\r\nCSName=\r\nCaption=\r\nVersion=\r\nMaxProcessMemorySize=\r\nOSArchitecture="},
        // A query that cannot be run still gives its one "bios=" line and its one reading of
        // the architecture; with WMI reachable, the fall-backs are not used.
        BlockCase{"FailingQueriesWithWmiReachable",
                  Reachable({{kBios, QueryFails()},
                             {kOs, QueryFails()},
                             {kProduct, QueryFails()},
                             {kSystem, QueryFails()}}),
                  true,
                  L"\r\nbios=\r\nCSName=\r\nCaption=\r\nVersion=\r\nMaxProcessMemorySize="
                  L"\r\nOSArchitecture=64bits"},
        // The BIOS text of the first object stays when the second one's cannot be read.
        BlockCase{
            "SeveralObjectsEachGiveTheirLines",
            Reachable({{kBios, Objects({{{L"BIOSVersion", Texts{L"A", L"B"}}},
                                        {{L"Other", L"x"}},
                                        {{L"BIOSVersion", Texts{}}}})},
                       {kProduct, Objects({{{L"IdentifyingNumber", L"1"}, {L"Version", L"v1"}},
                                           {{L"IdentifyingNumber", L"2"}, {L"Version", L"v2"}}})},
                       {kSystem, Objects({{{L"Model", L"M1"}, {L"Manufacturer", L"F1"}},
                                          {{L"Model", L"M2"}, {L"Manufacturer", L"F2"}}})}}),
            true,
            L"\r\nbios=A,B\r\nbios=A,B\r\nbios=\r\nCSName=\r\nCaption=\r\nVersion="
            L"\r\nMaxProcessMemorySize=\r\nOSArchitecture=\r\nIdentifyingNumber=1"
            L"\r\nCSProuctVersion=v1\r\nIdentifyingNumber=2\r\nCSProuctVersion=v2"
            L"\r\nModel=M1 (v2)\r\nManufacturer=F1\r\nModel=M2 (v2)\r\nManufacturer=F2"}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

// --- the model description ---

struct ModelCase {
  const char* name;
  std::optional<FakeQuery> firmware;  // nullopt: root\WMI cannot be reached
  // Answer to the Win32_ComputerSystemProduct query, the source of the description when the
  // firmware gives none.
  FakeQuery products;
  // Expected text from "Model=" to the end of the block. The system object has only Model, so no
  // Manufacturer line follows it.
  std::wstring model_line;
};

void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class ModelDescription : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelDescription, FollowsTheModel) {
  // The system object carries only Model "X", so the part before the parentheses is fixed in every
  // case.
  std::map<std::wstring, FakeNamespace> namespaces{
      {kCimv2, {{kProduct, GetParam().products}, {kSystem, Objects({{{L"Model", L"X"}}})}}}};
  // Leaving root\WMI out of the map makes it unreachable, the nullopt case.
  if (GetParam().firmware) namespaces[kRootWmi] = {{kFirmware, *GetParam().firmware}};
  Journal journal;
  FakeWmi wmi(namespaces, journal);
  qb::portable::test::pcinfo::RecordingProgress progress(journal);
  const std::wstring block = qb::portable::GetComputerInfo(wmi, Fallbacks(), progress);
  const auto model = block.find(L"\r\nModel=");
  ASSERT_NE(model, std::wstring::npos) << block;
  // The +2 skips the "\r\n" in front of "Model=".
  EXPECT_EQ(block.substr(model + 2), GetParam().model_line);
}

// Each value given or left out (nullopt: the property cannot be read).
FakeObject Firmware(std::optional<qb::portable::WmiValue> family,
                    std::optional<qb::portable::WmiValue> version,
                    std::optional<qb::portable::WmiValue> sku) {
  FakeObject object;
  if (family) object[L"SystemFamily"] = *family;
  if (version) object[L"SystemVersion"] = *version;
  if (sku) object[L"SystemSKU"] = *sku;
  return object;
}

// The whole product description is trimmed after the SKU is appended, so the blank before "-SKU:"
// stays: "  Latitude 5420 " with "0A1B" gives "Latitude 5420 -SKU: 0A1B".
const FakeQuery kProductWithSku =
    Objects({{{L"Version", L"  Latitude 5420 "}, {L"SKUNumber", L"0A1B"}}});
// An empty version and a null SKU give an empty description, so the line gets no parentheses.
const FakeQuery kProductWithoutDescription = Objects({{{L"Version", L""}, {L"SKUNumber", Null}}});

// A firmware description is built in this order. It starts with the family. The version follows,
// after a "/" when a family is present, unless it is empty or exactly equal to the family. Then "-
// SKU:" and the SKU are added when the SKU is not empty, and the result is not trimmed. For
// example, F, V, S gives "F/V- SKU:S". When that text is empty, or root\WMI is unreachable, or its
// query fails or finds nothing, the product's "version-SKU: sku" text is used instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModelDescription,
    ::testing::Values(
        ModelCase{"FamilyEqualVersionAndSku", Objects({Firmware(L"F", L"F", L"S")}),
                  kProductWithSku, L"Model=X (F- SKU:S)"},
        ModelCase{"FamilyOtherVersionAndSku", Objects({Firmware(L"F", L"V", L"S")}),
                  kProductWithSku, L"Model=X (F/V- SKU:S)"},
        ModelCase{"VersionComparedExactly", Objects({Firmware(L"Abc", L"ABC", std::nullopt)}),
                  kProductWithSku, L"Model=X (Abc/ABC)"},
        ModelCase{"EmptyFamilyStartsWithTheVersion", Objects({Firmware(L"", L"V", L"")}),
                  kProductWithSku, L"Model=X (V)"},
        ModelCase{"UnreadableFamilyIsSkipped", Objects({Firmware(std::nullopt, L"V", L"S")}),
                  kProductWithSku, L"Model=X (V- SKU:S)"},
        ModelCase{"SkuAlone", Objects({Firmware(L"", L"", L"S")}), kProductWithSku,
                  L"Model=X (- SKU:S)"},
        ModelCase{"FirmwareDescriptionIsNotTrimmed", Objects({Firmware(L" F ", Null, L"")}),
                  kProductWithSku, L"Model=X ( F )"},
        ModelCase{"RootWmiUnreachableUsesTheProductTrimmed", std::nullopt, kProductWithSku,
                  L"Model=X (Latitude 5420 -SKU: 0A1B)"},
        ModelCase{"NoFirmwareObjectUsesTheProduct", Objects({}), kProductWithSku,
                  L"Model=X (Latitude 5420 -SKU: 0A1B)"},
        ModelCase{"FirmwareQueryFailsUsesTheProduct", QueryFails(),
                  Objects({{{L"Version", L"Latitude"}, {L"SKUNumber", L""}}}),
                  L"Model=X (Latitude)"},
        ModelCase{"ProductSkuWithoutVersion", Objects({Firmware(L"", L"", L"")}),
                  Objects({{{L"SKUNumber", L"K"}}}), L"Model=X (-SKU: K)"},
        ModelCase{"NothingGivesNoParentheses", Objects({Firmware(L"", L"", L"")}),
                  kProductWithoutDescription, L"Model=X"},
        ModelCase{"BlankProductGivesNoParentheses", std::nullopt, Objects({{{L"Version", L"   "}}}),
                  L"Model=X"}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

// --- order of the steps, and the stop flag ---

const Texts kStepLog{L"Getting Hardware Info",
                     L"Getting Hardware Info - Computer Name",
                     L"Getting Hardware Info - Bios",
                     L"Getting Hardware Info - OSVERSION",
                     L"Getting Hardware Info - Memory Info",
                     L"Getting Hardware Info - Win32_ComputerSystemProduct",
                     L"Getting Hardware Info - Win32_ComputerSystem"};

// The desktop namespaces give one object per query, and root\WMI has no firmware query, so the run
// takes the product fall-back for the model.
TEST(ComputerInfoSteps, StatusLogAndQueriesInOrder) {
  Journal journal;
  FakeWmi wmi(Reachable(Desktop()), journal);
  qb::portable::test::pcinfo::RecordingProgress progress(journal);
  qb::portable::GetComputerInfo(wmi, Fallbacks(), progress);
  EXPECT_EQ(Entries(journal, L"status "), Texts{L"Getting Hardware Info"});
  EXPECT_EQ(Entries(journal, L"log "), kStepLog);
  const std::wstring cimv2 = L"open winmgmts:\\\\.\\root\\cimv2";
  // Each step's log line comes before its namespace open. The model description runs inside the
  // product step: after the product yields, it queries root\WMI and, finding nothing there, opens
  // the upper-case root\CIMV2 path for a second product query. Both of those queries carry a
  // different flag value and no yields. The system step follows. Counting gives seven yields: two
  // each for BIOS, product and system, and one for the operating system.
  EXPECT_EQ(journal, (Texts{L"status Getting Hardware Info",
                            L"log Getting Hardware Info",
                            L"log Getting Hardware Info - Computer Name",
                            cimv2,
                            L"log Getting Hardware Info - Bios",
                            L"query SELECT * FROM Win32_BIOS /16",
                            L"yield",
                            L"yield",
                            L"log Getting Hardware Info - OSVERSION",
                            cimv2,
                            L"log Getting Hardware Info - Memory Info",
                            L"query SELECT * FROM Win32_OperatingSystem /16",
                            L"yield",
                            L"log Getting Hardware Info - Win32_ComputerSystemProduct",
                            cimv2,
                            L"query SELECT * FROM Win32_ComputerSystemProduct /16",
                            L"yield",
                            L"yield",
                            L"open winmgmts:\\\\.\\root\\WMI",
                            L"query SELECT * FROM MS_SystemInformation /48",
                            L"open winmgmts:\\\\.\\root\\CIMV2",
                            L"query SELECT * FROM Win32_ComputerSystemProduct /48",
                            L"log Getting Hardware Info - Win32_ComputerSystem",
                            cimv2,
                            L"query SELECT * FROM Win32_ComputerSystem /16",
                            L"yield",
                            L"yield"}));
}

TEST(ComputerInfoSteps, FirmwareDescriptionSparesTheProductQuery) {
  Journal journal;
  FakeWmi wmi(Reachable(Desktop(), {{kFirmware, Objects({Firmware(L"F", L"", L"")})}}), journal);
  // GetComputerModel alone returns the bare description, without parentheses.
  EXPECT_EQ(qb::portable::GetComputerModel(wmi), L"F");
  qb::portable::test::pcinfo::RecordingProgress progress(journal);
  EXPECT_NE(qb::portable::GetComputerInfo(wmi, Fallbacks(), progress)
                .find(L"\r\nModel=20S0CTO1WW (F)\r\n"),
            std::wstring::npos);
  // Only the fall-back product query opens the upper-case root\CIMV2 path; the step opens use
  // lower-case cimv2. A count of zero therefore shows the fall-back was skipped by both calls.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), L"open winmgmts:\\\\.\\root\\CIMV2"), 0);
}

// Every yield is a point where a stop is seen: the block is abandoned there at once.
TEST(ComputerInfoSteps, StopFlagAtAnyYieldGivesEmptyText) {
  for (const bool reachable : {true, false}) {
    const auto namespaces =
        reachable ? Reachable(Desktop()) : std::map<std::wstring, FakeNamespace>{};
    Journal unstopped;
    FakeWmi fullWmi(namespaces, unstopped);
    qb::portable::test::pcinfo::RecordingProgress full(unstopped);
    ASSERT_NE(qb::portable::GetComputerInfo(fullWmi, Fallbacks(), full), L"");
    // Seven yields when reachable, as in the step-order journal; five when WMI cannot be reached.
    EXPECT_EQ(full.Yields(), reachable ? 7 : 5);

    for (int stopAt = 1; stopAt <= full.Yields(); ++stopAt) {
      SCOPED_TRACE(::testing::Message()
                   << "reachable " << reachable << ", stop at yield " << stopAt);
      Journal journal;
      FakeWmi wmi(namespaces, journal);
      // stopAt is the yield at which this progress reports the stop. The run must end right there:
      // empty text, no later yields, and that yield as the journal's last entry.
      qb::portable::test::pcinfo::RecordingProgress progress(journal, stopAt);
      EXPECT_EQ(qb::portable::GetComputerInfo(wmi, Fallbacks(), progress), L"");
      EXPECT_EQ(progress.Yields(), stopAt);
      EXPECT_EQ(journal.back(), L"yield") << "work went on after the stop";
    }
  }
}

}  // namespace
