#include "portable/app/twips.h"

#include <cmath>
#include <cstdint>

namespace qb::portable {

int TwipsToPixels(int twips, int dpi) {
  const std::int64_t scaled = std::int64_t(twips) * dpi;
  const std::int64_t half = kTwipsPerInch / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kTwipsPerInch
                                      : -((-scaled + half) / kTwipsPerInch));
}

int PointsToPixels(double points, int dpi) {
  return static_cast<int>(std::lround(points * dpi / 72.0));
}

PixelBox TwipsBox(int left, int top, int width, int height, int dpi) {
  return PixelBox{TwipsToPixels(left, dpi), TwipsToPixels(top, dpi), TwipsToPixels(width, dpi),
                  TwipsToPixels(height, dpi)};
}

}  // namespace qb::portable
