#include "portable/app/twips.h"

#include <gtest/gtest.h>

namespace {

TEST(Twips, ConvertAtTheSystemDpiToTheNearestPixel) {
  const struct {
    int twips, dpi, pixels;
  } cases[] = {
      {5895, 96, 393},  {4080, 96, 272},   // the main window's client area at 96 dpi
      {3255, 96, 217},  {255, 96, 17},     // the wait window's progress bar
      {5895, 120, 491},                    // 491.25
      {4080, 120, 340}, {5895, 144, 590},  // 589.5: a half rounds up
      {7, 96, 0},       {8, 96, 1},        // below and at half a pixel
      {0, 96, 0},       {-8, 96, -1},      // negative places round like positive ones
  };
  for (const auto& c : cases)
    EXPECT_EQ(qb::portable::TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " at " << c.dpi;
}

TEST(Twips, BoxConvertsEveryEdge) {
  const qb::portable::PixelBox box = qb::portable::TwipsBox(1320, 1920, 2895, 1215, 96);
  EXPECT_EQ(box.left, 88);
  EXPECT_EQ(box.top, 128);
  EXPECT_EQ(box.width, 193);
  EXPECT_EQ(box.height, 81);
}

TEST(Twips, PointsGiveTheFontsCharacterHeight) {
  EXPECT_EQ(qb::portable::PointsToPixels(8.25, 96), 11);
  EXPECT_EQ(qb::portable::PointsToPixels(8.25, 120), 14);
  EXPECT_EQ(qb::portable::PointsToPixels(8, 96), 11);
}

}  // namespace
