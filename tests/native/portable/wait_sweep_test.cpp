#include "portable/app/wait_sweep.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using qb::portable::SweepState;
using qb::portable::SweepTick;

TEST(WaitSweep, RunsUpToMaxDownToZeroAndUpAgain) {
  // The wait window's settings: value 0, Max 100, Tag "5".
  SweepState state{0, L"5"};
  std::vector<int> seen{state.value};
  for (int tick = 0; tick < 41; ++tick) {
    state = SweepTick(state, 100);
    seen.push_back(state.value);
  }
  std::vector<int> expected;
  for (int v = 0; v <= 100; v += 5) expected.push_back(v);
  for (int v = 95; v >= 0; v -= 5) expected.push_back(v);
  expected.push_back(5);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(state.tag, L"5");
}

TEST(WaitSweep, TurnsOnlyWhenAnEndIsReached) {
  const struct {
    int value;
    const wchar_t* tag;
    int after;
    const wchar_t* tag_after;
  } cases[] = {
      {90, L"5", 95, L"5"},     // one step short of the end: no turn yet
      {95, L"5", 100, L"-5"},   // reaches Max: turns
      {100, L"-5", 95, L"-5"},  // going down
      {5, L"-5", 0, L"5"},      // reaches 0: turns
      {10, L"-5", 5, L"-5"},    // not at 5
      {98, L"5", 103, L"-5"},   // past Max: turns, the value is not clamped
      {3, L"-5", -2, L"5"},     // past 0 likewise
      {0, L"+7", 7, L"+7"},     // a Tag written by hand keeps its text until a turn
      {0, L"x", 0, L"0"},       // no number: no step, and 0 counts as the low end
  };
  for (const auto& c : cases) {
    const SweepState after = SweepTick({c.value, c.tag}, 100);
    EXPECT_EQ(after.value, c.after) << c.value << " " << c.tag;
    EXPECT_EQ(after.tag, c.tag_after) << c.value << " " << c.tag;
  }
}

TEST(WaitSweep, TagNumberReadsTheLeadingNumber) {
  EXPECT_EQ(qb::portable::TagNumber(L"5"), 5);
  EXPECT_EQ(qb::portable::TagNumber(L"-5"), -5);
  EXPECT_EQ(qb::portable::TagNumber(L" 12abc"), 12);
  EXPECT_EQ(qb::portable::TagNumber(L""), 0);
  EXPECT_EQ(qb::portable::TagNumber(L"99999999999"), 2147483647);
}

}  // namespace
