#include "portable/app/scan_id.h"

namespace qb::portable {
namespace {

void AppendHex(std::wstring& text, std::uint32_t value, int digits) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    text += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::wstring FormatScanId(const GuidFields& guid) {
  std::wstring id;
  id.reserve(32);
  AppendHex(id, guid.data1, 8);
  AppendHex(id, guid.data2, 4);
  AppendHex(id, guid.data3, 4);
  for (std::uint8_t byte : guid.data4) AppendHex(id, byte, 2);
  return id;
}

std::wstring NewScanId(const GuidGenerator& createGuid) {
  GuidFields guid;
  if (!createGuid(guid)) return std::wstring();
  return FormatScanId(guid);
}

}  // namespace qb::portable
