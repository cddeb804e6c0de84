// The disk serial from an arbitrary 528-byte SMART answer and any reported length: the serial
// is identify words 10 to 19, high byte first, up to the first zero byte or the first byte not
// reported, without outer blanks. Nothing past the answer is read, and no byte past the
// reported length or outside the serial's words changes the result.
#include <algorithm>
#include <memory>

#include "fuzz_support.h"
#include "portable/pcinfo/hdsn.h"

namespace {

constexpr std::size_t kSerialFirst = qb::portable::kSmartAnswerHeadSize + 20;  // word 10
constexpr std::size_t kSerialEnd = qb::portable::kSmartAnswerHeadSize + 40;    // after word 19

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The serial as the layout describes it, read in byte-swapped order.
std::string ExpectedSerial(const qb::portable::SmartAnswer& answer, std::size_t reported) {
  const std::size_t readable = std::min(reported, answer.size());
  std::string serial;
  for (std::size_t word = kSerialFirst; word < kSerialEnd; word += 2) {
    for (const std::size_t at : {word + 1, word}) {
      if (at >= readable || answer[at] == 0) return Trimmed(serial);
      serial += static_cast<char>(answer[at]);
    }
  }
  return Trimmed(serial);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::size_t reported = 0;
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: reported = qb::portable::kSmartAnswerSize; break;
    case 1: reported = data.ConsumeIntegral<std::size_t>(); break;
    default:
      reported = data.ConsumeIntegralInRange<std::size_t>(0, qb::portable::kSmartAnswerSize + 8);
      break;
  }
  // On the heap, so a read past its 528 bytes is reported.
  const auto answer = std::make_unique<qb::portable::SmartAnswer>();
  answer->fill(0);
  const std::vector<std::uint8_t> given =
      data.ConsumeBytes<std::uint8_t>(qb::portable::kSmartAnswerSize);
  std::copy(given.begin(), given.end(), answer->begin());

  const std::string serial = qb::portable::SerialNumberFromAnswer(*answer, reported);
  FUZZ_CHECK(serial.size() <= 20);
  FUZZ_CHECK(serial.find('\0') == std::string::npos);
  FUZZ_CHECK(serial.empty() || (serial.front() != ' ' && serial.back() != ' '));
  FUZZ_CHECK(serial == ExpectedSerial(*answer, reported));

  // Every byte the serial must not depend on, turned over.
  const auto other = std::make_unique<qb::portable::SmartAnswer>(*answer);
  for (std::size_t at = 0; at < other->size(); ++at)
    if (at >= reported || at < kSerialFirst || at >= kSerialEnd)
      (*other)[at] = static_cast<std::uint8_t>(~(*other)[at]);
  FUZZ_CHECK(qb::portable::SerialNumberFromAnswer(*other, reported) == serial);
  return 0;
}
