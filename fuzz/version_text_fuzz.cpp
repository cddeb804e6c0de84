// The version texts of the portable edition from arbitrary resource values: the translation key
// of any first translation entry reads back as its language and code page (the empty entry
// as "040904E4"), and the four strings joined by "==" split back into themselves when none
// brings an "=" of its own; with any text they still come whole and in order.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "portable/processes/version_strings.h"

namespace {

std::uint32_t ReadHex(const std::wstring& digits) {
  std::uint32_t value = 0;
  for (wchar_t c : digits) {
    FUZZ_CHECK((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'));
    value = value * 16 + static_cast<std::uint32_t>(c <= L'9' ? c - L'0' : c - L'A' + 10);
  }
  return value;
}

void CheckTranslationKey(std::uint32_t translation) {
  const std::wstring key = qb::portable::TranslationKey(translation);
  FUZZ_CHECK(key.size() == 8);
  const std::uint32_t language = ReadHex(key.substr(0, 4)), codePage = ReadHex(key.substr(4));
  if (translation == 0) {
    FUZZ_CHECK(key == L"040904E4");
    return;
  }
  FUZZ_CHECK(language == (translation & 0xFFFF) && codePage == translation >> 16);
}

void CheckJoin(const std::vector<std::wstring>& values) {
  const std::wstring text =
      qb::portable::JoinVersionText(values[0], values[1], values[2], values[3]);
  bool bringsEquals = false;
  for (const std::wstring& value : values)
    bringsEquals = bringsEquals || value.find(L'=') != std::wstring::npos;
  if (!bringsEquals) {
    FUZZ_CHECK(qb::fuzz::Split(text, L"==") == values);
    return;
  }
  std::size_t at = 0, length = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    FUZZ_CHECK(text.compare(at, values[i].size(), values[i]) == 0);
    at += values[i].size();
    if (i + 1 < values.size()) {
      FUZZ_CHECK(text.compare(at, 2, L"==") == 0);
      at += 2;
    }
    length += values[i].size();
  }
  FUZZ_CHECK(text.size() == length + 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  CheckTranslationKey(data.ConsumeIntegral<std::uint32_t>());
  std::vector<std::wstring> values(4);
  for (std::wstring& value : values) value = qb::fuzz::WideText(data, 32);
  CheckJoin(values);
  return 0;
}
