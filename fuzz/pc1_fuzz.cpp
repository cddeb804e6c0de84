// The payload cipher: any text comes back from its cipher text up to its first zero byte, and
// deciphering any letters whatever reads nothing beyond them.
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "main/support/pc1.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::string key = qb::fuzz::Bytes(data, 24);
  const bool decipherOnly = data.ConsumeBool();
  const std::string text = data.ConsumeRemainingBytesAsString();

  if (decipherOnly) {
    // Arbitrary letters, odd counts and letters outside "a".."p" included.
    const std::string plain = qb::main::PC1DecryptText(key, text);
    FUZZ_CHECK(plain.size() <= text.size() / 2);
    FUZZ_CHECK(plain.find('\0') == std::string::npos);
    return 0;
  }

  const std::string cipher = qb::main::PC1EncryptText(key, text);
  FUZZ_CHECK(cipher.size() == 2 * text.size());
  for (char c : cipher) FUZZ_CHECK(c >= 'a' && c <= 'p');
  const std::string expected = text.substr(0, text.find('\0'));
  FUZZ_CHECK(qb::main::PC1DecryptText(key, cipher) == expected);
  // Only the first 16 key bytes count.
  if (key.size() > 16) FUZZ_CHECK(qb::main::PC1EncryptText(key.substr(0, 16), text) == cipher);
  return 0;
}
