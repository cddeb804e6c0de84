#pragma once
// The scan id (module file): a new GUID as 32 upper-case hexadecimal digits.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace qb::portable {

// A GUID's four parts, as the system's GUID generator fills them.
struct GuidFields {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};
};

// Data1 as 8 digits, Data2 and Data3 as 4 each, then Data4's bytes in order as 2 each: upper-case,
// padded with leading zeros, no braces or dashes.
std::wstring FormatScanId(const GuidFields& guid);

// Fills the fields with a new GUID; false when none could be made.
using GuidGenerator = std::function<bool(GuidFields&)>;

// FormatScanId of a new GUID, or "" when the generator fails.
std::wstring NewScanId(const GuidGenerator& createGuid);

}  // namespace qb::portable
