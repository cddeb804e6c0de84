#include "portable/app/wait_sweep.h"

#include <cstdlib>
#include <cwctype>

namespace qb::portable {

std::int32_t TagNumber(const std::wstring& tag) {
  size_t i = 0;
  while (i < tag.size() && (tag[i] == L' ' || tag[i] == L'\t')) ++i;
  bool negative = false;
  if (i < tag.size() && (tag[i] == L'-' || tag[i] == L'+')) negative = tag[i++] == L'-';
  std::int64_t number = 0;
  for (; i < tag.size() && std::iswdigit(tag[i]) && number <= INT32_MAX; ++i)
    number = number * 10 + (tag[i] - L'0');
  if (number > INT32_MAX) number = INT32_MAX;
  return static_cast<std::int32_t>(negative ? -number : number);
}

SweepState SweepTick(const SweepState& before, std::int32_t max) {
  const std::int32_t step = TagNumber(before.tag);
  const std::int32_t size = step < 0 ? -step : step;
  SweepState after{static_cast<std::int32_t>(std::int64_t(before.value) + step), before.tag};
  if (after.value >= max)
    after.tag = std::to_wstring(-size);
  else if (after.value <= 0)
    after.tag = std::to_wstring(size);
  return after;
}

}  // namespace qb::portable
