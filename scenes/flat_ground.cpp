#include "scenes/flat_ground.h"

#include <algorithm>
#include <iterator>
#include <cmath>

namespace scenes {

namespace {

constexpr std::uint32_t kLeafSegments = 4;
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

}  // namespace

float segmentDistance2(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
  const glm::vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-8f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  const glm::vec2 d = p - (a + ab * t);
  return glm::dot(d, d);
}

void FlatGround::index() {
  segments.clear();
  nodes.clear();
  for (const auto& l : lines) {
    for (std::size_t k = 0; k + 1 < l.size(); ++k) segments.push_back({l[k], l[k + 1]});
  }
  indexed = segments.size();
  if (segments.empty()) return;
  // Split at the middle segment along the wider side of the segments'
  // centres, down to a few segments a leaf; each branch's two children lie
  // side by side.
  nodes.push_back({});
  struct Work {
    std::uint32_t node, first, count;
  };
  std::vector<Work> work{{0, 0, static_cast<std::uint32_t>(segments.size())}};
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
    nodes[w.node].lo = lo;
    nodes[w.node].hi = hi;
    if (w.count <= kLeafSegments) {
      nodes[w.node].first = w.first;
      nodes[w.node].count = w.count;
      continue;
    }
    const int axis = chi.x - clo.x >= chi.y - clo.y ? 0 : 1;
    const std::uint32_t half = w.count / 2;
    std::nth_element(begin, begin + half, end, [axis](const Segment& x, const Segment& y) {
      return x.a[axis] + x.b[axis] < y.a[axis] + y.b[axis];
    });
    const auto child = static_cast<std::uint32_t>(nodes.size());
    nodes[w.node].first = child;
    nodes[w.node].count = 0;
    nodes.resize(nodes.size() + 2);
    work.push_back({child, w.first, half});
    work.push_back({child + 1, w.first + half, w.count - half});
  }
}

float FlatGround::nearest2(glm::vec2 p, float best, bool& any) const {
  const std::size_t count = segmentCount(lines);
  any = count > 0 || !spots.empty();
  if (indexed == count) {
    // Nearest boxes first, so the bound tightens early and most are passed over.
    struct Open {
      std::uint32_t node;
      float near2;  // the node's box's squared distance
    };
    Open stack[64];  // filled as it goes
    std::size_t top = 0;
    float limit = passOver(best);
    if (!nodes.empty()) stack[top++] = {0, boxDistance2(p, nodes[0].lo, nodes[0].hi)};
    while (top > 0) {
      const Open open = stack[--top];
      if (open.near2 > limit) continue;
      const Node& n = nodes[open.node];
      if (n.count > 0) {
        for (std::uint32_t k = n.first; k < n.first + n.count; ++k) {
          const float d = segmentDistance2(p, segments[k].a, segments[k].b);
          if (d < best) {
            best = d;
            limit = passOver(best);
          }
        }
        continue;
      }
      const Node &l = nodes[n.first], &r = nodes[n.first + 1];
      const float dl = boxDistance2(p, l.lo, l.hi), dr = boxDistance2(p, r.lo, r.hi);
      // The nearer child goes on top. The tree is as deep as halving its
      // segments takes, so the stack holds a few dozen entries at most.
      const bool leftFirst = dl <= dr;
      const Open nearer{leftFirst ? n.first : n.first + 1, leftFirst ? dl : dr};
      const Open farther{leftFirst ? n.first + 1 : n.first, leftFirst ? dr : dl};
      if (farther.near2 <= limit && top < std::size(stack)) stack[top++] = farther;
      if (nearer.near2 <= limit && top < std::size(stack)) stack[top++] = nearer;
    }
  } else {
    for (const auto& l : lines) {
      for (std::size_t k = 0; k + 1 < l.size(); ++k) best = std::min(best, segmentDistance2(p, l[k], l[k + 1]));
    }
  }
  for (glm::vec2 s : spots) best = std::min(best, glm::dot(p - s, p - s));
  return best;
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

}  // namespace scenes
