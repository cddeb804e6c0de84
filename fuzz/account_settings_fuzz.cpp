// The stored form of the account password from any typed text and any ANSI conversion: always
// 32 characters; 32 typed characters are kept, anything else becomes the MD5 text of its
// ANSI bytes. Storing what was stored keeps it, so loading and saving again changes nothing.
#include <string>

#include "fuzz_support.h"
#include "portable/app/account_settings.h"
#include "shared/md5.h"

namespace {

// Conversions a code page may make: one byte per character (cut or '?'), or several.
std::string ToAnsi(const std::wstring& text, int kind) {
  std::string bytes;
  for (wchar_t c : text) {
    const auto unit = static_cast<std::uint32_t>(c);
    if (kind == 0) bytes += static_cast<char>(unit);
    if (kind == 1) bytes += unit < 0x80 ? static_cast<char>(unit) : '?';
    if (kind == 2) {
      if (unit >= 0x80) bytes += static_cast<char>(0x80 | (unit >> 8));
      bytes += static_cast<char>(unit & 0xFF);
    }
  }
  return bytes;
}

std::wstring Upper(const std::string& hex) {
  std::wstring text;
  for (char c : hex) text += static_cast<wchar_t>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const int kind = data.ConsumeIntegralInRange<int>(0, 2);
  const qb::portable::AnsiEncoder toAnsi = [kind](const std::wstring& text) {
    return ToAnsi(text, kind);
  };
  // Typed texts around the kept length come often.
  std::wstring typed = qb::fuzz::WideText(data, 40);
  if (data.ConsumeBool()) typed.resize(32, L'0');

  const std::wstring stored = qb::portable::PasswordToStore(typed, toAnsi);
  FUZZ_CHECK(stored.size() == 32);
  if (typed.size() == 32)
    FUZZ_CHECK(stored == typed);
  else
    FUZZ_CHECK(stored == Upper(qb::Md5Hex(toAnsi(typed))));
  FUZZ_CHECK(qb::portable::PasswordToStore(stored, toAnsi) == stored);
  return 0;
}
