// The debug log's entries and its size rule: an entry is CR LF, the date and time, ": " and
// the message, whatever they hold; a log is restarted exactly when it exists and holds more
// than 1048576 bytes (a log of exactly that size is still appended to).
#include "fuzz_support.h"
#include "portable/support/log_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const std::wstring date = qb::fuzz::WideText(data, 16);
  const std::wstring time = qb::fuzz::WideText(data, 16);
  const std::wstring message = qb::fuzz::WideText(data, 256);

  const std::wstring when = qb::portable::GeneralDateText(date, time);
  FUZZ_CHECK(when == date + L" " + time);
  const std::wstring entry = qb::portable::LogEntryText(when, message);
  FUZZ_CHECK(entry.size() == 2 + when.size() + 2 + message.size());
  FUZZ_CHECK(entry.compare(0, 2, L"\r\n") == 0);
  FUZZ_CHECK(entry.compare(2, when.size(), when) == 0);
  FUZZ_CHECK(entry.compare(2 + when.size(), 2, L": ") == 0);
  FUZZ_CHECK(entry.compare(4 + when.size(), message.size(), message) == 0);

  // Sizes anywhere, and near the limit where the rule turns.
  const std::uint64_t logSize =
      data.ConsumeBool() ? qb::portable::kLogSizeLimit - 3 + data.ConsumeIntegralInRange<int>(0, 6)
                         : data.ConsumeIntegral<std::uint64_t>();
  FUZZ_CHECK(!qb::portable::LogRestarts(false, logSize));
  FUZZ_CHECK(qb::portable::LogRestarts(true, logSize) == (logSize > 1048576));

  return 0;
}
