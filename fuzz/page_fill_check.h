#pragma once
// The property both editions' page fills must keep: the page is the template with each
// placeholder replaced by its value in escaped form. Nothing a value holds becomes markup
// (no raw "<", ">" or '"' from a value) and nothing in a value is taken for a placeholder.
// The same property of the shared page engine with names, values and rules of the fuzzer's own.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "shared/page_engine.h"

namespace qb::fuzz {

template <typename Char>
Char Lower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

template <typename String>
bool SameAt(const String& text, std::size_t at, const String& word, bool ignoreCase) {
  if (text.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const auto a = text[at + i], b = word[i];
    if (ignoreCase ? Lower(a) != Lower(b) : a != b) return false;
  }
  return true;
}

// A value's text read back from its escaped form; false when the form holds raw markup or an
// "&" that starts none of the four references.
template <typename String>
bool ReadEscaped(const String& page, std::size_t& at, const String& value) {
  using Char = typename String::value_type;
  const std::pair<Char, String> references[] = {{'&', String{'&', 'a', 'm', 'p', ';'}},
                                                {'<', String{'&', 'l', 't', ';'}},
                                                {'>', String{'&', 'g', 't', ';'}},
                                                {'"', String{'&', 'q', 'u', 'o', 't', ';'}}};
  for (Char expected : value) {
    if (at >= page.size()) return false;
    const Char c = page[at];
    if (c == '<' || c == '>' || c == '"') return false;
    if (c != '&') {
      if (c != expected) return false;
      ++at;
      continue;
    }
    bool known = false;
    for (const auto& [plain, reference] : references) {
      if (page.compare(at, reference.size(), reference) == 0) {
        if (plain != expected) return false;
        at += reference.size();
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

// Checks the page against the template; names[i] is filled with values[i].
template <typename String>
void CheckFilledPage(const String& templ, const String& page, const std::vector<String>& names,
                     const std::vector<String>& values, bool ignoreCase) {
  std::size_t out = 0;
  for (std::size_t in = 0; in < templ.size();) {
    std::size_t found = names.size();
    if (templ[in] == '[')
      for (std::size_t i = 0; i < names.size() && found == names.size(); ++i)
        if (SameAt(templ, in, names[i], ignoreCase)) found = i;
    if (found == names.size()) {
      FUZZ_CHECK(out < page.size() && page[out] == templ[in]);
      ++in;
      ++out;
      continue;
    }
    FUZZ_CHECK(ReadEscaped(page, out, values[found]));
    in += names[found].size();
  }
  FUZZ_CHECK(out == page.size());
}

// Bit 5 toggled: a letter in its other case, which the rule without regard to case still takes
// for the name, or a near miss ("[" and "{", "_" and DEL, "@" and "`"...), which no rule may.
template <typename Char>
Char ToggleBit5(Char c) {
  return static_cast<Char>(c ^ 0x20);
}

// Fills a template of arbitrary text and "[name]"s (some units with bit 5 toggled) through the
// engine, under either rule, with up to five arbitrary names and values; text(data, n) cuts a
// text of up to n code units from the fuzzer's bytes.
template <typename Char, typename MakeText>
void CheckEngineFill(FuzzedDataProvider& data, MakeText text) {
  using String = std::basic_string<Char>;
  const bool ignoreCase = data.ConsumeBool();
  std::vector<String> names, values, bracketed;
  const std::size_t count = data.ConsumeIntegralInRange<std::size_t>(1, 5);
  for (std::size_t i = 0; i < count; ++i) {
    names.push_back(text(data, 6));
    values.push_back(text(data, 40));
    bracketed.push_back(String(1, Char('[')) + names.back() + Char(']'));
  }
  String templ;
  for (int piece = 0; piece < 12 && data.remaining_bytes() > 0; ++piece) {
    if (data.ConsumeBool()) {
      templ += text(data, 16);
      continue;
    }
    const String& name = names[data.ConsumeIntegralInRange<std::size_t>(0, count - 1)];
    const auto toggled = data.ConsumeIntegral<std::uint8_t>();  // bit i % 8 for unit i
    templ += Char('[');
    for (std::size_t i = 0; i < name.size(); ++i)
      templ += (toggled >> (i % 8)) & 1 ? ToggleBit5(name[i]) : name[i];
    templ += Char(']');
  }
  std::vector<qb::Placeholder<Char>> placeholders;
  for (std::size_t i = 0; i < count; ++i) placeholders.push_back({names[i], values[i]});
  const String page = qb::FillPlaceholders<Char>(
      templ, placeholders, ignoreCase ? qb::NameCase::kIgnoreAsciiCase : qb::NameCase::kExact);
  CheckFilledPage(templ, page, bracketed, values, ignoreCase);
}

}  // namespace qb::fuzz
