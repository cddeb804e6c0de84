#include "shared/focus_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using qb::ControlBox;
using Order = std::vector<std::size_t>;

TEST(ReadingOrder, RowsTopToBottomEachLeftToRight) {
  // The main window's focusable controls as created: the scan picture, the account link (lower
  // right), the check box (under the picture).
  const std::vector<ControlBox> main = {
      {200, 136, 225, 57}, {448, 296, 125, 13}, {216, 200, 193, 17}};
  EXPECT_EQ(qb::ReadingOrder(main), (Order{0, 2, 1}));
  // Two links on one line, created right one first.
  const std::vector<ControlBox> links = {
      {240, 256, 153, 17}, {8, 256, 153, 17}, {88, 128, 193, 81}};
  EXPECT_EQ(qb::ReadingOrder(links), (Order{2, 1, 0}));
}

TEST(ReadingOrder, TextsAFewPixelsApartReadAsOneLine) {
  // The right label sits two pixels higher, yet is read after the left one.
  const std::vector<ControlBox> boxes = {{10, 52, 50, 13}, {100, 50, 50, 13}, {10, 70, 50, 13}};
  EXPECT_EQ(qb::ReadingOrder(boxes), (Order{0, 1, 2}));
  // A box whose middle lies below the row's first box starts a row of its own, even when it
  // lies further left.
  const std::vector<ControlBox> stacked = {{100, 0, 50, 10}, {0, 8, 50, 10}};
  EXPECT_EQ(qb::ReadingOrder(stacked), (Order{0, 1}));
}

TEST(ReadingOrder, EmptyAndZeroHeightBoxes) {
  EXPECT_TRUE(qb::ReadingOrder({}).empty());
  const std::vector<ControlBox> flat = {{50, 10, 10, 0}, {0, 10, 10, 0}};
  EXPECT_EQ(qb::ReadingOrder(flat), (Order{1, 0}));
}

TEST(NextFocus, StepsWrapsAndSkipsWhatCannotTakeTheFocus) {
  struct Case {
    std::vector<bool> available;
    std::optional<std::size_t> current;
    bool backward;
    std::optional<std::size_t> want;
  };
  const Case cases[] = {
      {{true, true, true}, 0, false, 1},
      {{true, true, true}, 2, false, 0},   // wraps forwards
      {{true, true, true}, 0, true, 2},    // wraps backwards
      {{true, false, true}, 0, false, 2},  // skips a hidden control
      {{true, false, true}, 2, true, 0},
      {{false, true, true}, std::nullopt, false, 1},  // from the window: the first available
      {{true, true, false}, std::nullopt, true, 1},   // backwards: the last available
      {{false, true, false}, 1, false, 1},            // the only one keeps the focus
      {{false, false}, 0, false, std::nullopt},
      {{}, std::nullopt, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qb::NextFocus(c.available, c.current, c.backward), c.want)
        << "from " << (c.current ? static_cast<int>(*c.current) : -1)
        << (c.backward ? " backwards" : " forwards");
  }
}

}  // namespace
