#pragma once
// The wait window's progress sweep: each timer tick moves the bar by the step kept in its Tag
// and turns the step round at either end.
#include <cstdint>
#include <string>

namespace qb::portable {

// The number a Tag text starts with: optional blanks, an optional sign, digits; 0 without any.
std::int32_t TagNumber(const std::wstring& tag);

struct SweepState {
  std::int32_t value;
  std::wstring tag;
};

// One tick: value + step; at or past max the step turns negative, at or below 0 positive.
SweepState SweepTick(const SweepState& before, std::int32_t max);

}  // namespace qb::portable
