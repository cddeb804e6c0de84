// The progress bar's geometry with arbitrary integers, step by step as a drawing uses it: no
// division by zero, no overflow, the share within 0..1, the bar within its rectangle.
#include <cmath>

#include "fuzz_support.h"
#include "portable/app/progress_geometry.h"

namespace {

using qb::portable::BarRect;

// Gaps and tiles are listed one by one: their count is kept to what a screen can show, while
// their positions may lie anywhere.
constexpr std::int64_t kMostListed = 1 << 16;

bool Within(const BarRect& part, const BarRect& whole) {
  return part.left >= whole.left && part.right <= whole.right && part.top >= whole.top &&
         part.bottom <= whole.bottom;
}

std::int64_t Extent(std::int32_t from, std::int32_t to) {
  return static_cast<std::int64_t>(to) - from;
}

// Pictures of this size across the extent, the last one cut.
std::int64_t Tiles(std::int32_t from, std::int32_t to, std::int32_t picture) {
  return std::max<std::int64_t>(0, (Extent(from, to) + picture - 1) / picture);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  const auto left = data.ConsumeIntegral<std::int32_t>();
  const auto top = data.ConsumeIntegral<std::int32_t>();
  const auto right = data.ConsumeIntegral<std::int32_t>();
  const auto bottom = data.ConsumeIntegral<std::int32_t>();
  const auto value = data.ConsumeIntegral<std::int32_t>();
  const auto min = data.ConsumeIntegral<std::int32_t>();
  const auto max = data.ConsumeIntegral<std::int32_t>();
  const auto borderStyle = data.ConsumeIntegral<std::int32_t>();
  const auto appearance = data.ConsumeIntegral<std::int32_t>();
  const bool themed = data.ConsumeBool();
  const bool buffered = data.ConsumeBool();
  // The theme's chunk and space sizes (pixels), or 8 and 2.
  const auto chunk = data.ConsumeIntegralInRange<std::int32_t>(-65536, 65536);
  const auto space = data.ConsumeIntegralInRange<std::int32_t>(-65536, 65536);
  const auto pictureWidth = data.ConsumeIntegral<std::int32_t>();
  const auto pictureHeight = data.ConsumeIntegral<std::int32_t>();

  const double fraction = qb::portable::FillFraction(value, min, max);
  FUZZ_CHECK(fraction >= 0.0 && fraction <= 1.0);
  const double percent = qb::portable::Percent(value, min, max);
  FUZZ_CHECK(percent >= 0.0 && percent <= 100.0);
  const std::uint32_t format = qb::portable::TextFormat(left, top);
  FUZZ_CHECK((format & ~0x2Fu) == 0x00 && (format & 0x20u) != 0);

  // As the bar's DrawToDC: the normalized target, drawn only when it has an area.
  const BarRect target = qb::portable::Normalized({left, top, right, bottom});
  FUZZ_CHECK(target.left <= target.right && target.top <= target.bottom);
  if (!qb::portable::HasDrawableArea(target)) {
    FUZZ_CHECK(Extent(target.left, target.right) <= 0 || Extent(target.top, target.bottom) <= 0 ||
               Extent(target.left, target.right) > INT32_MAX ||
               Extent(target.top, target.bottom) > INT32_MAX);
    return 0;
  }
  const std::int32_t width = target.Width();
  const std::int32_t height = target.Height();
  FUZZ_CHECK(width == Extent(target.left, target.right) && width > 0);
  FUZZ_CHECK(height == Extent(target.top, target.bottom) && height > 0);
  const bool horizontal = qb::portable::IsHorizontal(width, height);
  const BarRect outer = buffered ? BarRect{0, 0, width, height} : target;

  const std::int32_t inset = qb::portable::BorderInset(borderStyle, appearance, themed);
  FUZZ_CHECK(inset >= 0 && inset <= 2);
  const BarRect inner = qb::portable::Shrink(outer, inset);
  BarRect bar = qb::portable::FilledRect(inner, fraction, horizontal);
  if (inner.Width() >= 0 && inner.Height() >= 0) FUZZ_CHECK(Within(bar, inner));
  const std::int32_t step = chunk + space;
  bar = qb::portable::SnapToSteps(bar, horizontal, step);
  if (inner.Width() >= 0 && inner.Height() >= 0) FUZZ_CHECK(Within(bar, inner));

  if (Extent(bar.left, bar.right) / 2 < kMostListed &&
      Extent(bar.top, bar.bottom) / 2 < kMostListed)
    qb::portable::SegmentGaps(inner, bar, horizontal, chunk, space);
  if (pictureWidth > 0 && pictureHeight > 0 &&
      Tiles(outer.left, outer.right, pictureWidth) * Tiles(outer.top, outer.bottom, pictureHeight) <
          kMostListed) {
    for (const qb::portable::TileBlit& tile :
         qb::portable::TileLayout(pictureWidth, pictureHeight, outer)) {
      FUZZ_CHECK(tile.width > 0 && tile.height > 0);
      FUZZ_CHECK(Within({tile.x, tile.y, tile.x + tile.width, tile.y + tile.height}, outer));
    }
  }
  qb::portable::PlanBorder(borderStyle, appearance, outer, inner);
  return 0;
}
