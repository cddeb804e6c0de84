// Base64 of arbitrary UTF-16 and ANSI input decodes back to the stated bytes: one byte per code
// unit (above 255 as '?') for text, the bytes themselves for a byte array.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "portable/support/base64_coder.h"

namespace {

// A decoder of its own (RFC 4648, standard alphabet, padding required); false on any fault.
bool DecodeBase64(const std::wstring& text, std::vector<std::uint8_t>& out) {
  static const std::wstring alphabet =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  if (text.size() % 4 != 0) return false;
  out.clear();
  for (std::size_t at = 0; at < text.size(); at += 4) {
    std::uint32_t group = 0;
    int pads = 0;
    for (int k = 0; k < 4; ++k) {
      const wchar_t c = text[at + k];
      if (c == L'=') {
        if (at + 4 != text.size() || k < 2) return false;
        ++pads;
        group <<= 6;
        continue;
      }
      if (pads > 0) return false;
      const std::size_t value = alphabet.find(c);
      if (value == std::wstring::npos) return false;
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (pads < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (pads < 1) out.push_back(static_cast<std::uint8_t>(group));
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const int kind = data.ConsumeIntegralInRange<int>(0, 2);
  std::vector<std::uint8_t> decoded;

  if (kind == 0) {
    const std::wstring text = qb::fuzz::WideText(data, 4096);
    std::vector<std::uint8_t> stated;
    for (wchar_t unit : text) stated.push_back(unit <= 255 ? static_cast<std::uint8_t>(unit) : '?');
    FUZZ_CHECK(qb::portable::TextToBytes(text) == stated);
    FUZZ_CHECK(DecodeBase64(qb::portable::EncodeTextBase64(text), decoded));
    FUZZ_CHECK(decoded == stated);
  } else if (kind == 1) {
    const std::vector<std::uint8_t> ansi = data.ConsumeRemainingBytes<std::uint8_t>();
    FUZZ_CHECK(DecodeBase64(qb::portable::EncodeByteArrayBase64(ansi), decoded));
    FUZZ_CHECK(decoded == ansi);
    FUZZ_CHECK(qb::portable::TextToBytes(qb::portable::BytesToText(ansi)) == ansi);
  } else {
    // A count of any value: negative encodes nothing, beyond the array is cut to it.
    const auto count = data.ConsumeIntegral<std::int32_t>();
    const std::vector<std::uint8_t> ansi = data.ConsumeRemainingBytes<std::uint8_t>();
    FUZZ_CHECK(DecodeBase64(qb::portable::EncodeBytesBase64(ansi, count), decoded));
    const std::size_t taken = count <= 0 ? 0 : std::min<std::size_t>(count, ansi.size());
    FUZZ_CHECK(decoded == std::vector<std::uint8_t>(ansi.begin(), ansi.begin() + taken));
  }
  return 0;
}
