#pragma once
// Kept outputs in tests/native/golden: texts written so that every code unit stays visible and
// survives checkouts, and the comparison with the kept copy. Set QB_UPDATE_GOLDEN=1 to write the
// copies anew (and review the difference before committing it).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

namespace qb::test::golden {

// LF and tab as they are, CR as "\r", a backslash doubled, every other code unit outside
// printable ASCII as "\xNN" (up to 0xFF) or "\uNNNN" / "\UNNNNNNNN": one text, one rendering.
template <typename Char>
std::string Visible(const std::basic_string<Char>& text) {
  std::string out;
  char code[16];
  for (Char c : text) {
    const auto unit = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
    if (unit == '\\') {
      out += "\\\\";
    } else if (unit == '\r') {
      out += "\\r";
    } else if (unit == '\n' || unit == '\t' || (unit >= 0x20 && unit < 0x7F)) {
      out += static_cast<char>(unit);
    } else {
      const char* format = unit <= 0xFF ? "\\x%02lX" : unit <= 0xFFFF ? "\\u%04lX" : "\\U%08lX";
      std::snprintf(code, sizeof code, format, unit);
      out += code;
    }
  }
  return out;
}

inline std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compares seen with the kept file tests/native/golden/<name> (writing it first when asked).
inline ::testing::AssertionResult MatchesKept(const std::string& name, const std::string& seen) {
  const std::string path = std::string(QB_GOLDEN_DIR) + "/" + name;
  if (const char* update = std::getenv("QB_UPDATE_GOLDEN"); update && std::string(update) == "1")
    std::ofstream(path, std::ios::binary) << seen;
  const std::string kept = Read(path);
  if (kept.empty()) return ::testing::AssertionFailure() << "nothing kept at " << path;
  if (seen == kept) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < seen.size() && at < kept.size() && seen[at] == kept[at]) ++at;
  const std::size_t from = at < 80 ? 0 : at - 80;
  return ::testing::AssertionFailure()
         << path << " differs from byte " << at << "\nkept: ..." << kept.substr(from, 160)
         << "\nseen: ..." << seen.substr(from, 160);
}

}  // namespace qb::test::golden
