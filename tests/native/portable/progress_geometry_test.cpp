/*
 * Tests the progress bar's geometry helpers without drawing: the percent of a value in a range,
 * half-to-even rounding, rectangle checks and insets, the filled part, snapping to whole steps,
 * segment gaps, border line plans, DrawText format bits and tile layout. Many cases sit at the
 * 32-bit limits and expect results that stop at INT32_MIN or INT32_MAX instead of overflowing. The
 * test of a half-full 217-pixel bar shows how the helpers chain: FillFraction feeds FilledRect,
 * SnapToSteps trims the result, and SegmentGaps cuts it into blocks.
 */
#include "portable/app/progress_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace qb::portable {
// Defined in qb::portable so that gtest finds it through argument-dependent lookup and prints a
// BarRect in failure messages.
std::ostream& operator<<(std::ostream& os, const BarRect& r) {
  return os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
}  // namespace qb::portable

namespace {

using qb::portable::BarPoint;
using qb::portable::BarRect;
using qb::portable::BorderKind;
using qb::portable::BorderPen;

struct PercentCase {
  int32_t value, min, max;
  double percent;
};

TEST(ProgressPercent, FollowsTheRangeAndStaysWithinItsBounds) {
  // Percent is (value - min) / (max - min), clamped to 0..100. For example, 15 in 10..30 gives
  // 5/20 = 25%, and 25 in the falling range 100..0 gives (25-100)/(0-100) = 75%. In the full INT32
  // range the difference does not fit in 32 bits.
  const PercentCase cases[] = {
      {0, 0, 100, 0.0},
      {50, 0, 100, 50.0},
      {100, 0, 100, 100.0},
      {-5, 0, 100, 0.0},     // below Min: empty
      {150, 0, 100, 100.0},  // above Max: full
      {15, 10, 30, 25.0},
      {25, 100, 0, 75.0},                      // a falling range
      {INT32_MIN, INT32_MIN, INT32_MAX, 0.0},  // a range wider than 32 bits
      {INT32_MAX, INT32_MIN, INT32_MAX, 100.0},
      {INT32_MAX, INT32_MIN, 0, 100.0},
      {7, 7, 7, 100.0},  // an empty range is full once reached
      {6, 7, 7, 0.0},    // and empty below it
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(qb::portable::Percent(c.value, c.min, c.max), c.percent)
        << c.value << " in " << c.min << ".." << c.max;
    // FillFraction must be the same value scaled to 0..1.
    EXPECT_DOUBLE_EQ(qb::portable::FillFraction(c.value, c.min, c.max), c.percent / 100.0);
  }
}

TEST(ProgressRounding, HalvesGoToTheEvenNeighbour) {
  // Halves go to the even neighbour on both sides of zero, so 108.5 becomes 108; other values
  // round to the nearest integer.
  const std::pair<double, int32_t> cases[] = {
      {0.5, 0},   {1.5, 2},  {2.5, 2},  {108.5, 108}, {-0.5, 0},
      {-1.5, -2}, {2.49, 2}, {2.51, 3}, {-2.51, -3},  {7.0, 7},
  };
  for (const auto& [x, rounded] : cases) EXPECT_EQ(qb::portable::RoundHalfEven(x), rounded) << x;
}

// Coordinates may lie anywhere in 32 bits, but a width or height is only taken when it fits
// (right - left of {INT32_MIN, .., INT32_MAX, ..} overflows).
TEST(ProgressBarRect, DrawnOnlyWhenItsAreaFitsThirtyTwoBits) {
  const struct {
    BarRect rect;
    bool drawable;
  } cases[] = {
      {{0, 0, 217, 20}, true},
      {{0, 0, 0, 20}, false},                // no width
      {{0, 5, 217, 5}, false},               // no height
      {{0, 0, INT32_MAX, INT32_MAX}, true},  // the widest that fits
      {{-1, 0, INT32_MAX, 1}, false},        // one wider
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false},
      {{INT32_MAX - 1, INT32_MIN, INT32_MAX, INT32_MIN + 1}, true},
  };
  // In the cases, {-1, 0, INT32_MAX, 1} is rejected because its width of INT32_MAX + 1 does not
  // fit, while a 1 by 1 rectangle at opposite limits is drawable.
  for (const auto& c : cases) {
    const BarRect r = qb::portable::Normalized(c.rect);
    EXPECT_EQ(qb::portable::HasDrawableArea(r), c.drawable) << r;
    if (c.drawable) {
      EXPECT_GT(r.Width(), 0) << r;
    }
  }
}

// A border inset or a gap at the very end of the coordinate range stops there.
TEST(ProgressBarRect, InsetAndGapsAtTheEdgeOfTheRangeStayInIt) {
  // With a 2-pixel inset on a 1-pixel-wide rectangle at the limits, left stops at INT32_MAX and
  // bottom stops at INT32_MIN. A negative inset grows the rectangle.
  EXPECT_EQ(qb::portable::Shrink({INT32_MAX - 1, INT32_MIN, INT32_MAX, INT32_MIN + 1}, 2),
            (BarRect{INT32_MAX, INT32_MIN + 2, INT32_MAX - 2, INT32_MIN}));
  EXPECT_EQ(qb::portable::Shrink({0, 0, 10, 10}, -2), (BarRect{-2, -2, 12, 12}));
  const BarRect edge{INT32_MAX - 8, 0, INT32_MAX, 20};
  // The first gap would start 8 pixels in, at INT32_MAX, and end 2 pixels later, so its right edge
  // stops at INT32_MAX.
  const auto gaps = qb::portable::SegmentGaps(edge, edge, true, 8, 2);
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_EQ(gaps[0], (BarRect{INT32_MAX, 0, INT32_MAX, 20}));
  const BarRect low{0, INT32_MAX - 20, 20, INT32_MAX};
  // In a vertical bar the first row of gaps starts at the bottom, here INT32_MAX, and its lower
  // edge stops there.
  const auto rows = qb::portable::SegmentGaps(low, low, false, 8, 2);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], (BarRect{0, INT32_MAX, 20, INT32_MAX}));
}

TEST(ProgressBarRect, HorizontalWhenLowerThanWide) {
  // The first argument is the width and the second the height; equal sides count as vertical.
  EXPECT_TRUE(qb::portable::IsHorizontal(100, 20));
  EXPECT_FALSE(qb::portable::IsHorizontal(20, 100));
  EXPECT_FALSE(qb::portable::IsHorizontal(30, 30));  // square bars fill upwards
}

TEST(ProgressBarRect, HorizontalBarGrowsFromTheLeft) {
  // The right edge moves to left + width × fraction, rounded half to even. For example, 1 + 200 ×
  // 0.25 = 51.
  const BarRect inner{1, 1, 201, 21};
  EXPECT_EQ(qb::portable::FilledRect(inner, 0.0, true), (BarRect{1, 1, 1, 21}));
  EXPECT_EQ(qb::portable::FilledRect(inner, 0.25, true), (BarRect{1, 1, 51, 21}));
  EXPECT_EQ(qb::portable::FilledRect(inner, 1.0, true), inner);
  // 0 + 217 * 0.5 = 108.5 rounds to the even 108
  EXPECT_EQ(qb::portable::FilledRect({0, 0, 217, 20}, 0.5, true).right, 108);
  EXPECT_EQ(qb::portable::FilledRect({0, 0, 219, 20}, 0.5, true).right, 110);  // 109.5 -> 110
}

TEST(ProgressBarRect, VerticalBarFillsFromTheBottom) {
  // The top moves to top + height × (1 - fraction) while the bottom stays fixed. For example, 1 +
  // 100 × 0.75 = 76.
  const BarRect inner{1, 1, 21, 101};
  EXPECT_EQ(qb::portable::FilledRect(inner, 0.0, false), (BarRect{1, 101, 21, 101}));
  EXPECT_EQ(qb::portable::FilledRect(inner, 0.25, false), (BarRect{1, 76, 21, 101}));
  EXPECT_EQ(qb::portable::FilledRect(inner, 1.0, false), inner);
  // 0 + 5 * (1 - 0.5) = 2.5 rounds to 2
  EXPECT_EQ(qb::portable::FilledRect({0, 0, 1, 5}, 0.5, false).top, 2);
}

struct SnapCase {
  BarRect bar;
  bool horizontal;
  int32_t step;
  BarRect snapped;
};

TEST(ProgressSnap, MovingEdgeFallsBackToWholeSteps) {
  // The moving edge is pulled back toward the fixed one to a whole number of steps. Horizontal
  // 0..108 with step 10 keeps 100. Vertical top 75 over bottom 100 has height 25, keeps 20, so the
  // top becomes 80. An edge past the fixed one snaps to it, and a step of zero or less leaves the
  // bar as it is.
  const SnapCase cases[] = {
      {{0, 0, 108, 20}, true, 10, {0, 0, 100, 20}},
      {{5, 0, 105, 20}, true, 10, {5, 0, 105, 20}},     // already whole
      {{5, 0, 14, 20}, true, 10, {5, 0, 5, 20}},        // less than a step: empty
      {{5, 0, 3, 20}, true, 10, {5, 0, 5, 20}},         // never left of the fixed edge
      {{0, 75, 20, 100}, false, 10, {0, 80, 20, 100}},  // the top moves down
      {{0, 70, 20, 100}, false, 10, {0, 70, 20, 100}},
      {{0, 95, 20, 100}, false, 10, {0, 100, 20, 100}},
      {{0, 103, 20, 100}, false, 10, {0, 100, 20, 100}},  // never below the bottom
      {{0, 0, 108, 20}, true, 0, {0, 0, 108, 20}},        // no step, no snapping
      {{0, 0, 108, 20}, true, -3, {0, 0, 108, 20}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qb::portable::SnapToSteps(c.bar, c.horizontal, c.step), c.snapped) << c.bar;
  }
}

TEST(ProgressSegments, HalfOfA217PixelBarShowsTenBlocksWithGaps) {
  const BarRect inner{0, 0, 217, 20};
  // 217 × 0.5 = 108.5 rounds to 108, which snaps back to 100.
  const BarRect bar = qb::portable::SnapToSteps(
      qb::portable::FilledRect(inner, qb::portable::FillFraction(50, 0, 100), true), true,
      qb::portable::kSegmentChunk + qb::portable::kSegmentSpace);
  ASSERT_EQ(bar, (BarRect{0, 0, 100, 20}));
  const auto gaps = qb::portable::SegmentGaps(inner, bar, true, qb::portable::kSegmentChunk,
                                              qb::portable::kSegmentSpace);
  // Gaps 2 pixels wide follow each 8-pixel block, every 10 pixels from the left: x = 8, 18, …, 98,
  // ten in all.
  ASSERT_EQ(gaps.size(), 10u);
  for (size_t i = 0; i < gaps.size(); ++i) {
    const int32_t x = 8 + 10 * static_cast<int32_t>(i);  // after each 8-pixel block
    EXPECT_EQ(gaps[i], (BarRect{x, 0, x + 2, 20})) << i;
  }
}

TEST(ProgressSegments, VerticalGapsStartAtTheBottomAndSpanTheInnerWidth) {
  const BarRect inner{1, 1, 21, 101};
  const BarRect bar{1, 71, 21, 101};
  // The gaps span the inner width (1 to 21) and step upward from the bar's bottom, 10 pixels at a
  // time.
  const auto gaps = qb::portable::SegmentGaps(inner, bar, false, 8, 2);
  // y = 101 (below the bar, clipped away), 91, 81; 71 is less than 8 below the top
  const std::vector<BarRect> expected{{1, 101, 21, 103}, {1, 91, 21, 93}, {1, 81, 21, 83}};
  EXPECT_EQ(gaps, expected);
}

TEST(ProgressSegments, EmptyBarOrNoStepHasNoGaps) {
  const BarRect inner{0, 0, 100, 20};
  // No gaps for a bar with no width, for a step of 0, or for a vertical bar with no height.
  EXPECT_TRUE(qb::portable::SegmentGaps(inner, {0, 0, 0, 20}, true, 8, 2).empty());
  EXPECT_TRUE(qb::portable::SegmentGaps(inner, {0, 0, 50, 20}, true, 0, 0).empty());
  EXPECT_TRUE(qb::portable::SegmentGaps({0, 0, 20, 100}, {0, 100, 20, 100}, false, 8, 2).empty());
}

TEST(ProgressBorder, InsetDependsOnStyleAppearanceAndTheme) {
  struct {
    int32_t style, appearance;
    bool themed;
    int32_t inset;
  } const cases[] = {
      {0, 2, false, 0}, {1, 0, false, 1}, {1, 1, false, 1}, {2, 1, false, 1},
      {1, 2, false, 2}, {2, 2, false, 2}, {1, 2, true, 1},  {2, 2, true, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qb::portable::BorderInset(c.style, c.appearance, c.themed), c.inset)
        << c.style << "/" << c.appearance << "/" << c.themed;
  }
  EXPECT_EQ(qb::portable::Shrink({0, 0, 10, 8}, 2), (BarRect{2, 2, 8, 6}));
}

TEST(ProgressBorder, ThinSunkenIsShadowTopLeftAndHighlightBottomRightOfTheOuterRect) {
  const BarRect outer{0, 0, 50, 10};
  // Style 1 with appearance 1 draws on the outer rectangle: the shadow runs from the bottom-left
  // corner up and along the top, and the highlight runs from (right-1, top+1) down and back along
  // bottom-1.
  const auto plan = qb::portable::PlanBorder(1, 1, outer, qb::portable::Shrink(outer, 1));
  ASSERT_EQ(plan.kind, BorderKind::Lines);
  ASSERT_EQ(plan.lines.size(), 2u);
  EXPECT_EQ(plan.lines[0].pen, BorderPen::Shadow);
  EXPECT_EQ(plan.lines[0].points, (std::vector<BarPoint>{{0, 9}, {0, 0}, {50, 0}}));
  EXPECT_EQ(plan.lines[1].pen, BorderPen::Highlight);
  EXPECT_EQ(plan.lines[1].points, (std::vector<BarPoint>{{49, 1}, {49, 9}, {0, 9}}));
}

TEST(ProgressBorder, ThinRaisedIsDrawnOnTheInnerRect) {
  const BarRect inner{1, 1, 49, 9};
  // Style 2 draws on the inner rectangle: the highlight runs from (left, bottom-2) up and along
  // the top to right-1, and the shadow runs down right-1 and back along bottom-1 to left-1.
  const auto plan = qb::portable::PlanBorder(2, 1, {0, 0, 50, 10}, inner);
  ASSERT_EQ(plan.lines.size(), 2u);
  EXPECT_EQ(plan.lines[0].pen, BorderPen::Highlight);
  EXPECT_EQ(plan.lines[0].points, (std::vector<BarPoint>{{1, 7}, {1, 1}, {48, 1}}));
  EXPECT_EQ(plan.lines[1].pen, BorderPen::Shadow);
  EXPECT_EQ(plan.lines[1].points, (std::vector<BarPoint>{{48, 1}, {48, 8}, {0, 8}}));
}

TEST(ProgressBorder, FlatSoftAndNone) {
  const BarRect outer{2, 3, 12, 8};
  const BarRect inner = qb::portable::Shrink(outer, 2);
  for (int32_t style : {1, 2}) {
    // Appearance 0 gives, for both styles, one black closed line round the outer rectangle at
    // right-1 and bottom-1.
    const auto flat = qb::portable::PlanBorder(style, 0, outer, inner);
    ASSERT_EQ(flat.lines.size(), 1u);
    EXPECT_EQ(flat.lines[0].pen, BorderPen::Black);
    EXPECT_EQ(flat.lines[0].points,
              (std::vector<BarPoint>{{2, 3}, {11, 3}, {11, 7}, {2, 7}, {2, 3}}));
  }
  // Appearance 2 gives a soft kind on the outer rectangle instead of lines. Style 0, or an
  // appearance outside 0..2, gives None.
  const auto sunken = qb::portable::PlanBorder(1, 2, outer, inner);
  EXPECT_EQ(sunken.kind, BorderKind::SoftSunken);
  EXPECT_EQ(sunken.rect, outer);
  const auto raised = qb::portable::PlanBorder(2, 2, outer, inner);
  EXPECT_EQ(raised.kind, BorderKind::SoftRaised);
  EXPECT_EQ(raised.rect, outer);
  EXPECT_EQ(qb::portable::PlanBorder(0, 1, outer, inner).kind, BorderKind::None);
  EXPECT_EQ(qb::portable::PlanBorder(1, 5, outer, inner).kind, BorderKind::None);
}

// A one-pixel bar at the top of the coordinate range: its inner rectangle has bottom INT32_MIN,
// and the border's "bottom - 1" must stop there instead of overflowing.
TEST(ProgressBorder, LinesAtTheEdgeOfTheRangeStayInIt) {
  // Shrinking by 1 gives the inner rectangle {1, INT32_MIN+1, 99, INT32_MIN}, whose bottom is
  // already at the limit.
  const BarRect outer{0, INT32_MIN, 100, INT32_MIN + 1};
  const BarRect inner = qb::portable::Shrink(outer, 1);
  ASSERT_EQ(inner.bottom, INT32_MIN);
  for (int32_t style : {1, 2}) {
    for (int32_t appearance : {0, 1}) {
      for (const auto& line : qb::portable::PlanBorder(style, appearance, outer, inner).lines) {
        for (const BarPoint& p : line.points) EXPECT_GE(p.y, INT32_MIN) << style << appearance;
      }
    }
  }
  const auto raised = qb::portable::PlanBorder(2, 1, outer, inner);
  ASSERT_EQ(raised.lines.size(), 2u);
  EXPECT_EQ(raised.lines[0].points[0], (BarPoint{1, INT32_MIN}));  // (left, bottom - 2)
  const BarRect leftEdge{INT32_MIN, 0, INT32_MIN + 10, 10};
  EXPECT_EQ(qb::portable::PlanBorder(2, 1, leftEdge, leftEdge).lines[1].points[2],
            (BarPoint{INT32_MIN, 9}));  // (left - 1, bottom - 1)
}

TEST(ProgressText, FormatCombinesAlignmentWithSingleLine) {
  // 0x20 is DT_SINGLELINE, which is always set. Alignments outside 0..2 give centre and vertical
  // centre instead of adding other bits.
  EXPECT_EQ(qb::portable::TextFormat(0, 0), 0x20u);         // left, top
  EXPECT_EQ(qb::portable::TextFormat(1, 1), 0x25u);         // DT_CENTER | DT_VCENTER
  EXPECT_EQ(qb::portable::TextFormat(2, 2), 0x2Au);         // DT_RIGHT | DT_BOTTOM
  EXPECT_EQ(qb::portable::TextFormat(0x10000, -1), 0x25u);  // no stray DrawText flags
}

TEST(ProgressTiles, LastRowAndColumnAreCut) {
  // Each TileBlit is {x, y, width, height}. Tiles step by their size from the rectangle's corner,
  // so the last column is 75-65 = 10 wide and the last row 55-50 = 5 high. A tile of zero width or
  // a rectangle of no width gives no blits.
  const auto blits = qb::portable::TileLayout(30, 20, {5, 10, 75, 55});
  const std::vector<qb::portable::TileBlit> expected{
      {5, 10, 30, 20}, {35, 10, 30, 20}, {65, 10, 10, 20},  //
      {5, 30, 30, 20}, {35, 30, 30, 20}, {65, 30, 10, 20},  //
      {5, 50, 30, 5},  {35, 50, 30, 5},  {65, 50, 10, 5},
  };
  EXPECT_EQ(blits, expected);
  EXPECT_EQ(qb::portable::TileLayout(40, 40, {0, 0, 40, 40}).size(), 1u);
  EXPECT_TRUE(qb::portable::TileLayout(0, 20, {0, 0, 40, 40}).empty());
  EXPECT_TRUE(qb::portable::TileLayout(30, 20, {0, 0, 0, 40}).empty());
}

}  // namespace
