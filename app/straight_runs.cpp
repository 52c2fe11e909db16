#include "app/straight_runs.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {
// A run's samples stand at most this share of the distance asked about off
// its chord (a straight leg's stand a few hundredths of a millimetre off).
constexpr double kOffChord = 0.05;
// A point found near a run is at most this share of the distance from one
// of its samples: the test the caller skips (in floats, its limit less a
// hundred-thousandth for the root) passes for it by far.
constexpr double kNearShare = 0.95;
// A run reaches at least this share of the distance to either side, or it
// is not worth keeping; and it has this many samples at least.
constexpr double kLeastReach = 0.25;
constexpr std::size_t kLeastSamples = 6;
// Room for the caller's points, worked out in floats (glm::mix): a
// centimetre, and a few millionths of the largest coordinate (a float's
// rounding there is under a millionth).
constexpr double kRoom = 0.01;
constexpr double kRoomPerMetre = 4e-6;

double cross(glm::dvec2 a, glm::dvec2 b) { return a.x * b.y - a.y * b.x; }

// Narrows [lo, hi] to the u where v0 + u * v1 lies in [least, most].
inline void clip(double v0, double v1, double least, double most, double& lo, double& hi) {
  if (v1 == 0.0) {
    if (!(v0 >= least && v0 <= most)) hi = -1.0;
    return;
  }
  double a = (least - v0) / v1, b = (most - v0) / v1;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a);
  hi = std::min(hi, b);
}
}  // namespace

StraightRuns::StraightRuns(const std::vector<glm::vec2>& samples, float within) : within_(within) {
  const std::size_t n = samples.size();
  if (!(within > 0.0f) || n < kLeastSamples) return;
  std::vector<double> at;
  // Whether samples a..b make a run; its reach when they do, with each
  // sample's place along its chord in `at`.
  const auto straight = [&](std::size_t a, std::size_t b, double* reach) {
    const glm::dvec2 origin(samples[a]), chord = glm::dvec2(samples[b]) - origin;
    const double length = glm::length(chord);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    const glm::dvec2 along = chord / length;
    double before = 0.0, widestGap = 0.0, farthestOff = 0.0;
    at.assign(1, 0.0);
    for (std::size_t i = a + 1; i <= b; ++i) {
      const glm::dvec2 q = glm::dvec2(samples[i]) - origin;
      const double t = glm::dot(q, along), off = std::abs(cross(along, q));
      if (!(off <= kOffChord * within_) || !(t >= before)) return false;
      widestGap = std::max(widestGap, t - before);
      farthestOff = std::max(farthestOff, off);
      before = t;
      at.push_back(t);
    }
    // Beside the run, a point's nearest sample along the chord is at most
    // half the widest gap away; across it, its own distance and the sample's.
    const double across = kNearShare * within_ * kNearShare * within_ - 0.25 * widestGap * widestGap;
    *reach = across > 0.0 ? std::sqrt(across) - farthestOff : 0.0;
    return *reach >= kLeastReach * within_;
  };
  std::size_t a = 0;
  while (a + kLeastSamples - 1 < n) {
    double reach = 0.0;
    std::size_t good = a + kLeastSamples - 1;
    if (!straight(a, good, &reach)) {
      ++a;
      continue;
    }
    // Doubled while it stays straight, then halved back to the last end that does.
    std::size_t bad = n, step = good - a;
    for (;;) {
      const std::size_t next = std::min(good + step, n - 1);
      if (next == good) break;
      if (!straight(a, next, &reach)) {
        bad = next;
        break;
      }
      good = next;
      step *= 2;
    }
    while (bad < n && bad - good > 1) {
      const std::size_t mid = good + (bad - good) / 2;
      (straight(a, mid, &reach) ? good : bad) = mid;
    }
    straight(a, good, &reach);
    const glm::dvec2 origin(samples[a]);
    runs_.push_back({a, good, origin, (glm::dvec2(samples[good]) - origin) / at.back(), reach, at_.size(),
                     std::max(std::abs(origin.x), std::abs(origin.y))});
    at_.insert(at_.end(), at.begin(), at.end());
    a = good;
  }
}

void StraightRuns::surelyNear(glm::vec2 from, glm::vec2 to, int count, std::size_t first, std::size_t last,
                              std::vector<Ks>& out) const {
  out.clear();
  if (runs_.empty() || count < 2 || first > last) return;
  const glm::dvec2 a(from), b(to);
  const glm::dvec2 d = b - a;
  // Not a number or out of range anywhere makes the sum so.
  if (!std::isfinite(a.x + a.y + d.x + d.y)) return;
  const double largest = std::max(std::max(std::abs(a.x), std::abs(a.y)), std::max(std::abs(b.x), std::abs(b.y)));
  auto run = std::partition_point(runs_.begin(), runs_.end(), [&](const Run& r) { return r.last < first; });
  for (; run != runs_.end() && run->first <= last; ++run) {
    const std::size_t lo = std::max(run->first, first), hi = std::min(run->last, last);
    if (hi <= lo) continue;
    const double room = kRoom + kRoomPerMetre * std::max(largest, run->largest);
    const double reach = run->reach - room;
    const double least = at_[run->at + (lo - run->first)] + room, most = at_[run->at + (hi - run->first)] - room;
    if (!(reach > 0.0) || !(most > least)) continue;
    const glm::dvec2 p = a - run->origin;
    double u0 = 0.0, u1 = 1.0;
    clip(glm::dot(p, run->along), glm::dot(d, run->along), least, most, u0, u1);
    clip(cross(run->along, p), cross(run->along, d), -reach, reach, u0, u1);
    if (!(u0 < u1)) continue;
    // The points strictly inside (u0, u1): u0 and u1 are in [0, 1] here.
    const double x0 = u0 * count, x1 = u1 * count;
    const int k0 = static_cast<int>(x0) + 1;
    int k1 = static_cast<int>(x1);
    if (static_cast<double>(k1) >= x1) --k1;
    if (std::max(k0, 1) <= std::min(k1, count - 1)) out.push_back({std::max(k0, 1), std::min(k1, count - 1)});
  }
  // In order along the segment, overlaps joined.
  if (out.size() < 2) return;
  std::sort(out.begin(), out.end(), [](Ks x, Ks y) { return x.first < y.first; });
  std::size_t kept = 0;
  for (const Ks ks : out) {
    if (kept > 0 && ks.first <= out[kept - 1].last + 1) {
      out[kept - 1].last = std::max(out[kept - 1].last, ks.last);
    } else {
      out[kept++] = ks;
    }
  }
  out.resize(kept);
}

}  // namespace app
