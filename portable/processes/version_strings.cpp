#include "portable/processes/version_strings.h"

namespace qb::portable {
namespace {

std::wstring Hex4(std::uint32_t value) {
  const wchar_t digits[] = L"0123456789ABCDEF";
  std::wstring text(4, L'0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return text;
}

}  // namespace

std::wstring TranslationKey(std::uint32_t translation) {
  const std::wstring key = Hex4(translation & 0xFFFF) + Hex4(translation >> 16);
  return key == L"00000000" ? L"040904E4" : key;
}

std::wstring StringFileInfoPath(const std::wstring& key, const std::wstring& name) {
  return L"\\StringFileInfo\\" + key + L"\\" + name;
}

std::wstring JoinVersionText(const std::wstring& companyName, const std::wstring& productName,
                             const std::wstring& productVersion, const std::wstring& fileVersion) {
  return companyName + L"==" + productName + L"==" + productVersion + L"==" + fileVersion;
}

}  // namespace qb::portable
