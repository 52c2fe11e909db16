#include "scenes/flat_ground.h"

#include <algorithm>
#include <cmath>

namespace scenes {

namespace {

constexpr std::uint32_t kRunSegments = 8;
// A box is passed over only when it lies this much farther than the
// nearest point found: far more than the rounding of the box's and a
// segment's distances, so no segment that would be nearest is left out.
constexpr float kSlack = 0.01f;

// How far p lies outside a box, squared: no point inside it is nearer.
inline float boxDistance2(glm::vec2 p, glm::vec2 lo, glm::vec2 hi) {
  const float dx = std::max(std::max(lo.x - p.x, p.x - hi.x), 0.0f);
  const float dy = std::max(std::max(lo.y - p.y, p.y - hi.y), 0.0f);
  return dx * dx + dy * dy;
}

// The squared distance past which a box holds nothing nearer than `best`.
float passOver(float best) {
  const float r = std::sqrt(best) + kSlack;
  return r * r;
}

std::size_t segmentCount(const std::vector<std::vector<glm::vec2>>& lines) {
  std::size_t n = 0;
  for (const auto& l : lines) n += l.size() > 1 ? l.size() - 1 : 0;
  return n;
}

// segmentDistance2, inlined into the searches.
inline float toSegment2(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const glm::vec2 d = p - (a + ab * t);
  return glm::dot(d, d);
}

// toSegment2 of an indexed segment: the same number.
inline float toSegment2(glm::vec2 p, const FlatGround::Segment& s) {
  const float t = s.len2 > 1e-8f ? std::clamp(glm::dot(p - s.a, s.ab) / s.len2, 0.0f, 1.0f) : 0.0f;
  const glm::vec2 d = p - (s.a + s.ab * t);
  return glm::dot(d, d);
}

// Measures segments [first, first + count) from p, keeping the nearest
// and the distance past which no box holds a nearer one; a segment whose
// own box lies past it is passed over.
// `box2(k, s)` is the squared distance of p outside segment k's box.
template <class Box2>
inline void nearestOf(const std::vector<FlatGround::Segment>& segments, glm::vec2 p, std::uint32_t first,
                      std::uint32_t count, float& best, std::uint32_t& nearest, float& limit, Box2 box2) {
  for (std::uint32_t k = first; k < first + count; ++k) {
    const FlatGround::Segment& s = segments[k];
    if (box2(k, s) > limit) continue;
    const float d = toSegment2(p, s);
    if (d < best) {
      best = d;
      nearest = k;
      limit = passOver(best);
    }
  }
}

}  // namespace

float segmentDistance2(glm::vec2 p, glm::vec2 a, glm::vec2 b) { return toSegment2(p, a, b); }

FlatGround::Segment::Segment(glm::vec2 from, glm::vec2 to)
    : a(from), b(to), ab(to - from), len2(glm::dot(ab, ab)), lo(glm::min(from, to)), hi(glm::max(from, to)) {}

void FlatGround::index() {
  segments.clear();
  runs.clear();
  for (const auto& l : lines) {
    for (std::size_t k = 0; k + 1 < l.size(); ++k) segments.push_back({l[k], l[k + 1]});
  }
  indexed = segments.size();
  if (segments.empty()) return;
  // Split at the middle segment along the wider side of the segments'
  // centres, down to a few segments a run.
  struct Work {
    std::uint32_t first, count;
  };
  std::vector<Work> work{{0, static_cast<std::uint32_t>(segments.size())}};
  while (!work.empty()) {
    const Work w = work.back();
    work.pop_back();
    const auto begin = segments.begin() + w.first, end = begin + w.count;
    glm::vec2 lo = begin->a, hi = begin->a, clo = (begin->a + begin->b) * 0.5f, chi = clo;
    for (auto s = begin; s != end; ++s) {
      lo = glm::min(lo, glm::min(s->a, s->b));
      hi = glm::max(hi, glm::max(s->a, s->b));
      const glm::vec2 c = (s->a + s->b) * 0.5f;
      clo = glm::min(clo, c);
      chi = glm::max(chi, c);
    }
    if (w.count <= kRunSegments) {
      runs.push_back({lo, hi, w.first, w.count});
      continue;
    }
    const int axis = chi.x - clo.x >= chi.y - clo.y ? 0 : 1;
    const std::uint32_t half = w.count / 2;
    std::nth_element(begin, begin + half, end, [axis](const Segment& x, const Segment& y) {
      return x.a[axis] + x.b[axis] < y.a[axis] + y.b[axis];
    });
    // The first half on top, so the runs keep the segments' order.
    work.push_back({w.first + half, w.count - half});
    work.push_back({w.first, half});
  }
}

float FlatGround::nearest2(glm::vec2 p, float best, bool& any, std::uint32_t* hint) const {
  const std::size_t count = segmentCount(lines);
  any = count > 0 || !spots.empty();
  if (indexed == count && !runs.empty()) {
    // Start from a segment that is near: the hinted one, or else the first
    // of the run whose box is nearest. Its distance is one the answer
    // cannot exceed, so most boxes are passed over from the start.
    std::uint32_t nearest = 0;
    if (hint && *hint < segments.size()) {
      nearest = *hint;
    } else {
      float nearBox = boxDistance2(p, runs.front().lo, runs.front().hi);
      for (const Run& r : runs) {
        const float d = boxDistance2(p, r.lo, r.hi);
        if (d < nearBox) {
          nearBox = d;
          nearest = r.first;
        }
      }
    }
    best = std::min(best, toSegment2(p, segments[nearest]));
    float limit = passOver(best);
    for (const Run& r : runs) {
      if (boxDistance2(p, r.lo, r.hi) > limit) continue;
      nearestOf(segments, p, r.first, r.count, best, nearest, limit,
                [p](std::uint32_t, const Segment& s) { return boxDistance2(p, s.lo, s.hi); });
    }
    if (hint) *hint = nearest;
  } else {
    for (const auto& l : lines) {
      for (std::size_t k = 0; k + 1 < l.size(); ++k) best = std::min(best, toSegment2(p, l[k], l[k + 1]));
    }
  }
  for (glm::vec2 s : spots) best = std::min(best, glm::dot(p - s, p - s));
  return best;
}

void FlatGround::Row::at(float y) {
  y_ = y;
  gaps_.clear();
  if (flat_.indexed != segmentCount(flat_.lines)) return;  // distance() measures every segment
  for (const Run& r : flat_.runs) {
    // The same gap across a box's distance measures for these points.
    const float dy = std::max(std::max(r.lo.y - y, y - r.hi.y), 0.0f);
    gaps_.push_back({r.lo.x, r.hi.x, dy * dy, r.first, r.count});
  }
  std::sort(gaps_.begin(), gaps_.end(), [](const Gap& a, const Gap& b) { return a.across2 < b.across2; });
  across2_.resize(flat_.segments.size());
  for (std::size_t k = 0; k < flat_.segments.size(); ++k) {
    const Segment& s = flat_.segments[k];
    const float dy = std::max(std::max(s.lo.y - y, y - s.hi.y), 0.0f);
    across2_[k] = dy * dy;
  }
}

float FlatGround::Row::distance(float x, std::uint32_t& hint) const {
  const glm::vec2 p(x, y_);
  if (gaps_.empty()) return flat_.distance(p, hint);
  const std::vector<Segment>& segments = flat_.segments;
  std::uint32_t nearest = hint < segments.size() ? hint : gaps_.front().first;
  float best = toSegment2(p, segments[nearest]);
  float limit = passOver(best);
  for (const Gap& g : gaps_) {
    if (g.across2 > limit) break;  // so are all after it
    const float dx = std::max(std::max(g.lo - x, x - g.hi), 0.0f);
    if (dx * dx + g.across2 > limit) continue;
    // The same sum a box's distance works out, its part across the row
    // worked out once for the row.
    nearestOf(segments, p, g.first, g.count, best, nearest, limit, [this, x](std::uint32_t k, const Segment& s) {
      const float sx = std::max(std::max(s.lo.x - x, x - s.hi.x), 0.0f);
      return sx * sx + across2_[k];
    });
  }
  hint = nearest;
  for (glm::vec2 s : flat_.spots) best = std::min(best, glm::dot(p - s, p - s));
  return std::sqrt(best);
}

float FlatGround::Row::bound(float x, std::uint32_t hint) const {
  const std::vector<Segment>& segments = flat_.segments;
  if (gaps_.empty() || hint >= segments.size()) return 1e30f;
  return std::sqrt(toSegment2({x, y_}, segments[hint]));
}

float FlatGround::distance(glm::vec2 p) const {
  // The root of the nearest squared distance is the nearest distance.
  bool any = false;
  const float best = nearest2(p, 1e18f, any);
  return any ? std::sqrt(best) : 1e9f;
}

float FlatGround::distance(glm::vec2 p, float atMost) const {
  // When nothing nearer than the bound turns up, the bound was too tight:
  // look again without it.
  const float bound = atMost * atMost;
  bool any = false;
  const float best = nearest2(p, bound, any);
  if (!any) return 1e9f;
  return best < bound ? std::sqrt(best) : distance(p);
}

float FlatGround::distance(glm::vec2 p, std::uint32_t& hint) const {
  bool any = false;
  const float best = nearest2(p, 1e18f, any, &hint);
  return any ? std::sqrt(best) : 1e9f;
}

}  // namespace scenes
