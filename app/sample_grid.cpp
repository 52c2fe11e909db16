#include "app/sample_grid.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
// Room beyond the reach for the rounding of coordinates and distances.
constexpr float kSlack = 0.05f;
// Cells are at least this wide, and few enough that a long line's grid stays small.
constexpr float kLeastCell = 4.0f;
constexpr float kMostCells = 65536.0f;
// A squared distance this share off the squared limit is off it after the
// root's rounding too (which is under a ten-millionth).
constexpr float kRootMargin = 1e-5f;
}  // namespace

SampleGrid::SampleGrid(const std::vector<glm::vec2>& samples, float reach) {
  if (samples.empty()) return;
  glm::vec2 lo = samples.front(), hi = samples.front();
  for (glm::vec2 s : samples) {
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  const glm::vec2 size = hi - lo;
  cell_ = std::max({2.0f * (reach + kSlack), kLeastCell, std::sqrt(size.x * size.y / kMostCells)});
  perCell_ = 1.0f / cell_;
  origin_ = lo;
  columns_ = static_cast<int>(size.x * perCell_) + 1;
  rows_ = static_cast<int>(size.y * perCell_) + 1;
  // Counted, then filled: each cell's entries lie together, in the line's order.
  std::vector<int> cellAt(samples.size());
  start_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const int x = std::clamp(cellOf(samples[i].x, origin_.x, columns_), 0, columns_ - 1);
    const int y = std::clamp(cellOf(samples[i].y, origin_.y, rows_), 0, rows_ - 1);
    const int c = x + columns_ * y;
    cellAt[i] = c;
    ++start_[static_cast<std::size_t>(c) + 1];
  }
  for (std::size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  entries_.resize(samples.size());
  std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    entries_[fill[static_cast<std::size_t>(cellAt[i])]++] = {static_cast<std::uint32_t>(i), samples[i]};
  }
}

int SampleGrid::cellOf(float v, float origin, int count) const {
  // Any rule that never puts a smaller coordinate in a later cell will do,
  // as long as samples and questions share it.
  const float c = (v - origin) * perCell_;
  if (!(c >= 0.0f)) return c < 0.0f ? -1 : count;  // below the grid (or not a number: off it)
  return c >= static_cast<float>(count) ? count : static_cast<int>(c);
}

SampleGrid::Near::Near(float within) : within_(within) {
  // No distance is under 0 (nor a number that is not one): then every
  // squared distance is surely too far.
  const float w2 = within > 0.0f ? within * within : -1.0f;
  surelyNear_ = w2 * (1.0f - kRootMargin);
  surelyFar_ = w2 > 0.0f ? w2 * (1.0f + kRootMargin) : -1.0f;
}

bool SampleGrid::anyWithin(glm::vec2 p, float within, std::size_t first, std::size_t last) const {
  return anyWithin(p, Near(within), first, last);
}

bool SampleGrid::anyWithin(glm::vec2 p, const Near& near, std::size_t first, std::size_t last) const {
  if (entries_.empty() || first > last || !(near.within() > 0.0f)) return false;
  // Every sample closer than `within` lies in the cells the square of that
  // size (and some slack) around p overlaps: within the reach, at most two
  // along each axis.
  const float r = near.within() + kSlack;
  const int x0 = std::max(cellOf(p.x - r, origin_.x, columns_), 0);
  const int x1 = std::min(cellOf(p.x + r, origin_.x, columns_), columns_ - 1);
  const int y0 = std::max(cellOf(p.y - r, origin_.y, rows_), 0);
  const int y1 = std::min(cellOf(p.y + r, origin_.y, rows_), rows_ - 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const std::size_t c = static_cast<std::size_t>(y) * columns_ + x;
      for (std::uint32_t e = start_[c]; e < start_[c + 1]; ++e) {
        const Entry& s = entries_[e];
        if (s.index < first) continue;
        if (s.index > last) break;
        if (near(s.at, p)) return true;
      }
    }
  }
  return false;
}

}  // namespace app
