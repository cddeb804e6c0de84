#include "shared/focus_order.h"

#include <algorithm>
#include <numeric>

namespace qb {
namespace {

bool SpansMiddleOf(const ControlBox& row, const ControlBox& box) {
  const int middle = box.top + box.height / 2;
  return middle >= row.top && middle < row.top + std::max(row.height, 1);
}

}  // namespace

std::vector<std::size_t> ReadingOrder(const std::vector<ControlBox>& boxes) {
  std::vector<std::size_t> byTop(boxes.size());
  std::iota(byTop.begin(), byTop.end(), std::size_t{0});
  std::stable_sort(byTop.begin(), byTop.end(),
                   [&](std::size_t a, std::size_t b) { return boxes[a].top < boxes[b].top; });
  // Each box's row: the index (in byTop) of the box that opened it.
  std::vector<std::size_t> rowOf(boxes.size());
  std::size_t opener = 0;
  for (std::size_t i = 0; i < byTop.size(); ++i) {
    if (i == 0 || !SpansMiddleOf(boxes[byTop[opener]], boxes[byTop[i]])) opener = i;
    rowOf[byTop[i]] = opener;
  }
  std::vector<std::size_t> order = byTop;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (rowOf[a] != rowOf[b]) return rowOf[a] < rowOf[b];
    return boxes[a].left < boxes[b].left;
  });
  return order;
}

std::optional<std::size_t> NextFocus(const std::vector<bool>& available,
                                     std::optional<std::size_t> current, bool backward) {
  const std::size_t count = available.size();
  if (count == 0) return std::nullopt;
  // Without a current position, forwards starts before the first and backwards after the last.
  std::size_t at = current ? *current % count : (backward ? 0 : count - 1);
  for (std::size_t step = 0; step < count; ++step) {
    at = backward ? (at + count - 1) % count : (at + 1) % count;
    if (available[at]) return at;
  }
  return std::nullopt;
}

}  // namespace qb
