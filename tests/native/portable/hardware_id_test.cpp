/*
 * Tests how a hardware serial is chosen. The chain tries the first IP-enabled adapter's MAC from
 * WMI, then the address in a NetBIOS status block, then the disk serial, and finally the fixed
 * text 123456. FakeSources and the pcinfo fakes write to one shared Journal, so each case checks
 * both the serial returned and which non-WMI sources were asked, in order. The rest checks the
 * pieces under the disk serial: pulling it out of an IDENTIFY DEVICE answer, the request bytes for
 * each drive, and the platform text and device path.
 */
#include "portable/pcinfo/hardware_id.h"

#include <gtest/gtest.h>

#include "pcinfo_fakes.h"
#include "portable/pcinfo/hdsn.h"

namespace {

using namespace qb::portable::test::pcinfo;
using Bytes = std::vector<std::uint8_t>;

// These are the exact strings that LogsAroundOneWmiQuery expects GetHWSerial to open and to query.
constexpr wchar_t kMoniker[] = L"winmgmts:!\\\\.\\root\\cimv2";
constexpr wchar_t kAdapters[] =
    L"Select * from Win32_NetworkAdapterConfiguration Where IPEnabled = True";

// NetBIOS status and disk serial as given; records which were asked.
class FakeSources : public qb::portable::HardwareSerialSources {
 public:
  // Each call returns the same fixed value and first writes netbios or disk to the shared journal.
  FakeSources(std::optional<Bytes> status, std::wstring disk, Journal& journal)
      : status_(std::move(status)), disk_(std::move(disk)), journal_(journal) {}
  std::optional<Bytes> NetbiosAdapterStatus() override {
    journal_.push_back(L"netbios");
    return status_;
  }
  std::wstring DiskSerial() override {
    journal_.push_back(L"disk");
    return disk_;
  }

 private:
  std::optional<Bytes> status_;
  std::wstring disk_;
  Journal& journal_;
};

// A 680-byte status block as the status call reports it, starting with the address.
Bytes Status(Bytes address) {
  // Zero-pads the given leading bytes out to the full block, so Status({}) is all zeros.
  address.resize(qb::portable::kAdapterStatusBlockSize, 0);
  return address;
}

// A nullopt mac leaves the MACAddress entry out entirely, while Null stores a null value; the
// chain treats both the same.
FakeObject Adapter(std::optional<qb::portable::WmiValue> mac) {
  FakeObject adapter{{L"IPEnabled", L"True"}};
  if (mac) adapter[L"MACAddress"] = *mac;
  return adapter;
}

// Files rows, or a failure, under kAdapters in kMoniker; an empty map stands for WMI being
// unreachable.
std::map<std::wstring, FakeNamespace> WithAdapters(FakeQuery adapters) {
  return {{kMoniker, {{kAdapters, std::move(adapters)}}}};
}

struct SerialCase {
  const char* name;
  std::map<std::wstring, FakeNamespace> wmi;
  std::optional<Bytes> netbios;
  std::wstring disk;
  std::wstring serial;
  std::vector<std::wstring> asked;  // sources other than WMI, in order
};

void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.name; }

class HardwareSerial : public ::testing::TestWithParam<SerialCase> {};

// Only netbios and disk entries are compared, because the WMI fake and the progress also write to
// this journal.
TEST_P(HardwareSerial, TakesTheFirstSourceThatGivesOne) {
  Journal journal;
  FakeWmi wmi(GetParam().wmi, journal);
  FakeSources sources(GetParam().netbios, GetParam().disk, journal);
  qb::portable::test::pcinfo::RecordingProgress progress(journal);
  EXPECT_EQ(qb::portable::GetHWSerial(wmi, sources, progress), GetParam().serial);
  std::vector<std::wstring> asked;
  for (const auto& entry : journal)
    if (entry == L"netbios" || entry == L"disk") asked.push_back(entry);
  EXPECT_EQ(asked, GetParam().asked);
}

const Bytes kNetbiosAddress = Status({0x01, 0x0A, 0x00, 0x0F, 0x09, 0xB0});
const Bytes kZeroAddress = Status({});

// Only the first adapter counts: if it has no usable address, NetBIOS is asked even though the
// second adapter has one. Colons become dashes and letters become upper case. An all-zero address
// is rejected from either source, and after an all-zero WMI address NetBIOS is skipped and only
// the disk is asked. An empty disk serial ends in 123456.
INSTANTIATE_TEST_SUITE_P(
    Chain, HardwareSerial,
    ::testing::Values(
        SerialCase{"WmiFirst",
                   WithAdapters(Objects({Adapter(L"00:1A:2B:3C:4D:5E")})),
                   kNetbiosAddress,
                   L"WD-123",
                   L"00-1A-2B-3C-4D-5E",
                   {}},
        SerialCase{"WmiLowerCaseBecomesUpperCase",
                   WithAdapters(Objects({Adapter(L"02:ca:f4:7f:ca:c0")})),
                   kNetbiosAddress,
                   L"WD-123",
                   L"02-CA-F4-7F-CA-C0",
                   {}},
        SerialCase{"FirstAdapterWithoutAddressGoesToNetbios",
                   WithAdapters(Objects({Adapter(Null), Adapter(L"00:1A:2B:3C:4D:5E")})),
                   kNetbiosAddress,
                   L"WD-123",
                   L"01-0A-00-0F-09-B0",
                   {L"netbios"}},
        SerialCase{"FirstAdapterWithUnreadableAddressGoesToNetbios",
                   WithAdapters(Objects({Adapter(std::nullopt), Adapter(L"00:1A:2B:3C:4D:5E")})),
                   kNetbiosAddress,
                   L"WD-123",
                   L"01-0A-00-0F-09-B0",
                   {L"netbios"}},
        SerialCase{"NoIpEnabledAdapter",
                   WithAdapters(Objects({})),
                   kNetbiosAddress,
                   L"WD-123",
                   L"01-0A-00-0F-09-B0",
                   {L"netbios"}},
        SerialCase{"AdapterQueryFails",
                   WithAdapters(QueryFails()),
                   kNetbiosAddress,
                   L"WD-123",
                   L"01-0A-00-0F-09-B0",
                   {L"netbios"}},
        SerialCase{
            "WmiUnreachable", {}, kNetbiosAddress, L"WD-123", L"01-0A-00-0F-09-B0", {L"netbios"}},
        SerialCase{"AllZeroNetbiosGoesToTheDisk",
                   {},
                   kZeroAddress,
                   L"WD-123",
                   L"WD-123",
                   {L"netbios", L"disk"}},
        SerialCase{"NetbiosReportingNothingGoesToTheDisk",
                   {},
                   Bytes{},
                   L"WD-123",
                   L"WD-123",
                   {L"netbios", L"disk"}},
        SerialCase{"NoStatusBlockGoesToTheDisk",
                   {},
                   std::nullopt,
                   L"WD-123",
                   L"WD-123",
                   {L"netbios", L"disk"}},
        SerialCase{"AllZeroWmiAddressGoesToTheDisk",
                   WithAdapters(Objects({Adapter(L"00:00:00:00:00:00")})),
                   kNetbiosAddress,
                   L"WD-123",
                   L"WD-123",
                   {L"disk"}},
        SerialCase{"NothingGives123456", {}, kZeroAddress, L"", L"123456", {L"netbios", L"disk"}},
        SerialCase{"NothingWithoutStatusBlockGives123456",
                   {},
                   std::nullopt,
                   L"",
                   L"123456",
                   {L"netbios", L"disk"}}),
    [](const ::testing::TestParamInfo<SerialCase>& info) { return info.param.name; });

// A WMI answer leaves just the two log lines around one open and one query, with no NetBIOS or
// disk call.
TEST(HardwareSerialSteps, LogsAroundOneWmiQuery) {
  Journal journal;
  FakeWmi wmi(WithAdapters(Objects({Adapter(L"00:1a:2b:3c:4d:5e")})), journal);
  FakeSources sources(kNetbiosAddress, L"", journal);
  qb::portable::test::pcinfo::RecordingProgress progress(journal);
  qb::portable::GetHWSerial(wmi, sources, progress);
  EXPECT_EQ(journal,
            (Journal{L"log GetHWSerial", L"open winmgmts:!\\\\.\\root\\cimv2",
                     std::wstring(L"query ") + kAdapters + L" /16", L"log GetHWSerial DONE"}));
}

// Only the first six bytes are read, and missing ones count as zero: {12,34,56} gives
// 12-34-56-00-00-00.
TEST(NetbiosMacText, StatusAddressIsReadWithinWhatWasReported) {
  EXPECT_EQ(qb::portable::MacTextFromStatus(Status({0xDE, 0xAD, 0x00, 0x0B, 0xEE, 0xEF})),
            L"DE-AD-00-0B-EE-EF");
  EXPECT_EQ(qb::portable::MacTextFromStatus({0x12, 0x34, 0x56}), L"12-34-56-00-00-00");
  EXPECT_EQ(qb::portable::MacTextFromStatus({}), L"00-00-00-00-00-00");
}

// Empty text comes only from a missing block; an all-zero block still formats, so rejecting it is
// left to GetHWSerial.
TEST(NetbiosMacText, NetbiosWithoutStatusBlockIsEmpty) {
  Journal journal;
  FakeSources none(std::nullopt, L"", journal);
  EXPECT_EQ(qb::portable::GetMACAddrNetbios(none), L"");
  FakeSources zero(kZeroAddress, L"", journal);
  EXPECT_EQ(qb::portable::GetMACAddrNetbios(zero), L"00-00-00-00-00-00");
}

// --- the disk serial ---

// An IDENTIFY DEVICE answer whose serial field (words 10 to 19) holds the 20 characters as a
// drive stores them: each pair swapped, the first of a pair in the high byte.
qb::portable::SmartAnswer AnswerWithSerialField(const std::string& field) {
  qb::portable::SmartAnswer answer{};
  // Word w starts at byte 16 + 2w, so the serial field is bytes 36 to 55. Words 9 and 20, just
  // outside it, hold x and y so that any read past the field shows up.
  std::fill(answer.begin() + 16 + 18, answer.begin() + 16 + 20, 'x');  // word 9
  std::fill(answer.begin() + 16 + 40, answer.begin() + 16 + 42, 'y');  // word 20
  for (std::size_t i = 0; i < 20; ++i) {
    // i ^ 1 swaps each pair: for a field starting AB, A lands in byte 37 and B in byte 36.
    const std::size_t byte = 16 + 20 + (i ^ 1);  // character i of the field
    answer[byte] = i < field.size() ? static_cast<std::uint8_t>(field[i]) : ' ';
  }
  return answer;
}

struct DiskCase {
  const char* name;
  std::string field;
  // The byte count the request claims it returned, counted from the answer's first byte.
  std::size_t reported;
  std::string serial;
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

class DiskSerial : public ::testing::TestWithParam<DiskCase> {};

TEST_P(DiskSerial, ComesFromWordsTenToNineteen) {
  EXPECT_EQ(qb::portable::SerialNumberFromAnswer(AnswerWithSerialField(GetParam().field),
                                                 GetParam().reported),
            GetParam().serial);
}

// Blanks are trimmed at both ends, and a zero byte in either half of a word ends the serial. Only
// whole words inside the count are read: 41 reaches 5 bytes past byte 36, so words 10 and 11 give
// ABCD and the half of word 12 is dropped.
INSTANTIATE_TEST_SUITE_P(
    Answers, DiskSerial,
    ::testing::Values(
        DiskCase{"FullField", "S21NNXAG123456789ABC", 528, "S21NNXAG123456789ABC"},
        DiskCase{"LeadingBlanksTrimmed", "     WD-WCC4N1234567", 528, "WD-WCC4N1234567"},
        DiskCase{"TrailingBlanksTrimmedInnerKept", "Z1 D2  ", 528, "Z1 D2"},
        DiskCase{"AllBlanks", "", 528, ""},
        DiskCase{"ZeroHighByteEnds", std::string("AB\0DEFGH", 8), 528, "AB"},
        DiskCase{"ZeroLowByteEnds", std::string("ABC\0EFGH", 8), 528, "ABC"},
        DiskCase{"AnsiBytesKept", "\xC9T\xC9-42", 528, "\xC9T\xC9-42"},
        // The request said it returned only 16 + 25 bytes: the serial ends within word 12.
        DiskCase{"ReadOnlyWhatWasReturned", "ABCDEFGHIJKLMNOPQRST", 41, "ABCD"},
        DiskCase{"NothingReturned", "ABCDEFGHIJKLMNOPQRST", 0, ""},
        DiskCase{"CountBeyondTheBufferIsClamped", "ABCDEFGHIJKLMNOPQRST", 100000,
                 "ABCDEFGHIJKLMNOPQRST"}),
    [](const ::testing::TestParamInfo<DiskCase>& info) { return info.param.name; });

// Drive 1 differs from drive 0 at byte 9 and at byte 12, while drive 2 differs only at byte 12,
// the drive number.
TEST(SmartRequest, IdentifyDeviceForDrivesZeroAndOne) {
  const qb::portable::SmartRequest drive0{
      0x00, 0x02, 0x00, 0x00,                          // cBufferSize 512
      0x00, 0x01, 0x01, 0x00, 0x00, 0xA0, 0xEC, 0x00,  // irDriveRegs
      0x00, 0x00, 0x00, 0x00,                          // bDriveNumber, bReserved
      0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0};
  qb::portable::SmartRequest drive1 = drive0;
  drive1[9] = 0xB0;
  drive1[12] = 0x01;
  qb::portable::SmartRequest drive2 = drive0;
  drive2[12] = 0x02;
  EXPECT_EQ(qb::portable::SmartIdentifyRequest(0), drive0);
  EXPECT_EQ(qb::portable::SmartIdentifyRequest(1), drive1);
  EXPECT_EQ(qb::portable::SmartIdentifyRequest(2), drive2);
}

// Platform 2 gives WNT at any minor version, and platform 1 gives W95 at minor 0 and W98 from
// minor 10 up. WNT paths carry the drive number, while W98 always maps to Smartvsd.
TEST(HdsnPlatform, FromPlatformAndMinorVersion) {
  EXPECT_EQ(qb::portable::PlatformText(2, 1), L"WNT");
  EXPECT_EQ(qb::portable::PlatformText(2, 0), L"WNT");
  EXPECT_EQ(qb::portable::PlatformText(1, 0), L"W95");
  EXPECT_EQ(qb::portable::PlatformText(1, 10), L"W98");
  EXPECT_EQ(qb::portable::PlatformText(1, 90), L"W98");
  EXPECT_EQ(qb::portable::PlatformText(0, 0), L"");
  EXPECT_EQ(qb::portable::DiskDevicePath(L"WNT", 0), "\\\\.\\PhysicalDrive0");
  EXPECT_EQ(qb::portable::DiskDevicePath(L"WNT", 12), "\\\\.\\PhysicalDrive12");
  EXPECT_EQ(qb::portable::DiskDevicePath(L"W98", 0), "\\\\.\\Smartvsd");
  EXPECT_EQ(qb::portable::DiskDevicePath(L"", 0), "");
}

}  // namespace
