// MD5: feeding the bytes in any pieces gives the digest of feeding them at once, in the shared
// digest and in the portable edition's class (whose counts may be negative or too large).
#include <vector>

#include "fuzz_support.h"
#include "portable/support/md5_digest.h"
#include "shared/md5.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::vector<std::size_t> cuts;
  const std::size_t pieces = data.ConsumeIntegralInRange<std::size_t>(0, 16);
  for (std::size_t i = 0; i < pieces; ++i)
    cuts.push_back(data.ConsumeIntegralInRange<std::size_t>(0, 300));
  const std::string message = data.ConsumeRemainingBytesAsString();

  qb::Md5 once;
  once.Update(message.data(), message.size());
  const qb::Md5::Digest expected = once.Final();
  FUZZ_CHECK(qb::Md5Hex(message) == qb::DigestHex(expected));

  qb::Md5 running;
  qb::portable::MD5 portable;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    const std::size_t take = std::min(cut, message.size() - at);
    running.Update(message.data() + at, take);
    // The class gets a buffer of exactly the piece and a count that may say more or less.
    const std::vector<std::uint8_t> piece(message.begin() + at, message.begin() + at + take);
    portable.MD5Update(static_cast<std::int32_t>(cut), piece);
    portable.MD5Update(-static_cast<std::int32_t>(cut), piece);
    at += take;
  }
  running.Update(message.data() + at, message.size() - at);
  portable.MD5Update(static_cast<std::int32_t>(message.size() - at),
                     std::vector<std::uint8_t>(message.begin() + at, message.end()));
  FUZZ_CHECK(running.Final() == expected);
  portable.MD5Final();
  const std::string hex = qb::DigestHex(expected);
  FUZZ_CHECK(portable.GetValues() == std::wstring(hex.begin(), hex.end()));
  FUZZ_CHECK(qb::portable::MD5().DigestStrToHexStr(message) ==
             std::wstring(hex.begin(), hex.end()));
  return 0;
}
