#pragma once
// Form measures: the windows are designed in twips (1/1440 inch) and placed in pixels.
namespace qb::portable {

constexpr int kTwipsPerInch = 1440;

// The twips as pixels at the given dots per inch, to the nearest pixel (halves away from 0).
int TwipsToPixels(int twips, int dpi);

// A font's character height in pixels for its size in points (1/72 inch), to the nearest pixel.
int PointsToPixels(double points, int dpi);

// A control's rectangle in pixels, from its design (twips).
struct PixelBox {
  int left, top, width, height;
};
PixelBox TwipsBox(int left, int top, int width, int height, int dpi);

}  // namespace qb::portable
