#include "shared/dpi_scale.h"

#include <cstdint>
#include <initializer_list>

namespace qb {

int ScaleToDpi(int designPixels, int dpi) {
  if (dpi <= 0) dpi = kDesignDpi;
  const std::int64_t scaled = std::int64_t(designPixels) * dpi;
  const std::int64_t half = kDesignDpi / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / kDesignDpi
                                      : -((-scaled + half) / kDesignDpi));
}

DesignBox ScaleBoxToDpi(const DesignBox& box, int dpi) {
  const int left = ScaleToDpi(box.left, dpi), top = ScaleToDpi(box.top, dpi);
  return DesignBox{left, top, ScaleToDpi(box.left + box.width, dpi) - left,
                   ScaleToDpi(box.top + box.height, dpi) - top};
}

int ArtworkScalePercent(int dpi) {
  for (int percent : {100, 125, 150}) {
    if (std::int64_t(dpi) * 100 <= std::int64_t(kDesignDpi) * percent) return percent;
  }
  return 200;
}

int ArtworkResourceId(int designId, int percent) {
  switch (percent) {
    case 125: return designId + 10;
    case 150: return designId + 20;
    case 200: return designId + 30;
    default: return designId;
  }
}

}  // namespace qb
