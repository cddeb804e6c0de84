#pragma once
// Reads a record back by the lengths of the values that went into it, so that any bytes in a
// value are allowed and the separators must still stand exactly between the fields.
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace qb::fuzz {

template <typename String>
void ExpectAt(const String& text, std::size_t& at, const String& part) {
  FUZZ_CHECK(text.compare(at, part.size(), part) == 0);
  at += part.size();
}

// At `at`: the fields joined by the separator, nothing before, between or missing.
template <typename String>
void ExpectFields(const String& text, std::size_t& at, const std::vector<String>& fields,
                  const String& separator) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) ExpectAt(text, at, separator);
    ExpectAt(text, at, fields[i]);
  }
}

}  // namespace qb::fuzz
