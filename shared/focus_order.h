#pragma once
// The order in which keys move the focus through a window's controls: reading order (rows from
// top to bottom, each row from left to right), skipping controls that cannot take the focus.
#include <cstddef>
#include <optional>
#include <vector>

namespace qb {

struct ControlBox {
  int left, top, width, height;
};

// Indices of the boxes in reading order. A box belongs to the row of the first box above it
// whose height spans its vertical middle, so texts a pixel or two apart read as one line.
std::vector<std::size_t> ReadingOrder(const std::vector<ControlBox>& boxes);

// The position the focus moves to from `current` (none: the window itself has it), forwards or
// backwards, wrapping round and skipping positions that are not available. None when no
// position is available.
std::optional<std::size_t> NextFocus(const std::vector<bool>& available,
                                     std::optional<std::size_t> current, bool backward);

}  // namespace qb
