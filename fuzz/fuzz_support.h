#pragma once
// What every fuzz target shares: a check that stops the run with a message, and texts of
// arbitrary code units cut from the fuzzer's bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Aborts (which libFuzzer reports and saves the input for) when the property does not hold.
#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

namespace qb::fuzz {

// Up to maxUnits UTF-16 code units, two bytes each (lone surrogates and NULs included).
inline std::wstring WideText(FuzzedDataProvider& data, std::size_t maxUnits) {
  const std::size_t units = data.ConsumeIntegralInRange<std::size_t>(0, maxUnits);
  std::wstring text;
  for (std::size_t i = 0; i < units && data.remaining_bytes() > 0; ++i)
    text += static_cast<wchar_t>(data.ConsumeIntegral<std::uint16_t>());
  return text;
}

// Bytes of any value, NUL included.
inline std::string Bytes(FuzzedDataProvider& data, std::size_t maxBytes) {
  return data.ConsumeRandomLengthString(maxBytes);
}

inline std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

inline std::size_t Count(const std::wstring& text, const std::wstring& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The parts of a text between the separators (one part when there is none).
template <typename Text>
std::vector<Text> Split(const Text& text, const typename Text::value_type* separatorText) {
  const Text separator(separatorText);
  std::vector<Text> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != Text::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace qb::fuzz
