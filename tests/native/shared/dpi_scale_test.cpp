#include "shared/dpi_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(ScaleToDpi, DesignDpiKeepsEveryPixel) {
  for (int pixels : {-8, 0, 1, 13, 410, 606}) EXPECT_EQ(qb::ScaleToDpi(pixels, 96), pixels);
  EXPECT_EQ(qb::ScaleToDpi(606, 0), 606);  // unknown DPI: the design
}

TEST(ScaleToDpi, RoundsHalvesAwayFromZero) {
  struct Case {
    int pixels, dpi, want;
  } const cases[] = {
      {11, 120, 14},   // 13.75
      {13, 120, 16},   // 16.25
      {1, 144, 2},     // 1.5 up
      {-1, 144, -2},   // -1.5 away from zero
      {-8, 120, -10},  // the background's offset above the client area
      {606, 144, 909}, {410, 144, 615}, {606, 120, 758}, {225, 192, 450},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qb::ScaleToDpi(c.pixels, c.dpi), c.want) << c.pixels << " px at " << c.dpi;
}

TEST(ScaleBoxToDpi, NeighboursStayNeighbours) {
  // Two labels one above the other (Computer Name, Model): the first's bottom is the second's
  // top at every DPI, though each height alone would round differently.
  const qb::DesignBox upper{24, 328, 102, 13}, lower{24, 341, 103, 13};
  for (int dpi : {96, 120, 144, 168}) {
    const qb::DesignBox a = qb::ScaleBoxToDpi(upper, dpi), b = qb::ScaleBoxToDpi(lower, dpi);
    EXPECT_EQ(a.top + a.height, b.top) << dpi;
  }
  const qb::DesignBox image = qb::ScaleBoxToDpi({200, 136, 225, 57}, 120);
  EXPECT_EQ(image.left, 250);
  EXPECT_EQ(image.top, 170);
  EXPECT_EQ(image.width, 281);  // 531.25 -> 531, less 250
  EXPECT_EQ(image.height, 71);  // 241.25 -> 241, less 170
}

TEST(ArtworkScalePercent, SmallestSetThatNeedsNoEnlarging) {
  struct Case {
    int dpi, want;
  } const cases[] = {{72, 100},  {96, 100},  {97, 125},  {120, 125}, {121, 150},
                     {144, 150}, {168, 200}, {192, 200}, {288, 200}};
  for (const Case& c : cases) EXPECT_EQ(qb::ArtworkScalePercent(c.dpi), c.want) << c.dpi;
}

TEST(ArtworkResourceId, EachSetHasItsOwnIdentifier) {
  EXPECT_EQ(qb::ArtworkResourceId(102, 100), 102);
  EXPECT_EQ(qb::ArtworkResourceId(102, 125), 112);
  EXPECT_EQ(qb::ArtworkResourceId(102, 150), 122);
  EXPECT_EQ(qb::ArtworkResourceId(102, 200), 132);
  EXPECT_EQ(qb::ArtworkResourceId(101, qb::ArtworkScalePercent(144)), 121);
}

}  // namespace
