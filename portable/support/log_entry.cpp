#include "portable/support/log_entry.h"

namespace qb::portable {

std::wstring LogEntryText(const std::wstring& dateTime, const std::wstring& message) {
  return L"\r\n" + dateTime + L": " + message;
}

std::wstring GeneralDateText(const std::wstring& shortDate, const std::wstring& longTime) {
  return shortDate + L" " + longTime;
}

bool LogRestarts(bool logExists, std::uint64_t logSize) {
  return logExists && logSize > kLogSizeLimit;
}

}  // namespace qb::portable
