#include "app/road_follow.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "game/gameplay/ParkingBay.h"

#include "scenes/world_look.h"

namespace app {

namespace {
constexpr float kStep = 1.0f;       // metres between the line's samples
constexpr float kLookAhead = 9.0f;  // metres along the road to aim at least ahead of the truck
constexpr float kCheckEvery = 1.5f; // metres between the samples of a straight line tested against the road
constexpr float kOnPlace = 0.75f;   // the line passes through each place
// How far along the line the truck may be found from where it was last: a
// little back (it slides, it reverses), more forward; never a far leg that
// happens to pass close by.
constexpr std::size_t kBehind = 8, kAhead = 40;
constexpr std::size_t kGuessSpan = 2;  // samples either side of the guess tried before the grid
// A float distance is within this share of the true one (its rounding is
// under a millionth), and this many metres more covers the rest.
constexpr double kSure = 4e-6;
constexpr double kSureRoom = 1e-4;
}  // namespace

RoadFollow::RoadFollow(const std::vector<glm::vec2>& places, float keepWithin)
    : keepWithin_(keepWithin), near_(keepWithin) {
  line_ = scenes::roadLine(places, kStep, scenes::kRoadExtend).points;
  grid_ = SampleGrid(line_, keepWithin_);
  for (std::size_t i = 1; i < line_.size(); ++i) {
    widestStep_ = std::max(widestStep_, glm::length(glm::dvec2(line_[i]) - glm::dvec2(line_[i - 1])) * (1.0 + kSure));
  }
  runs_ = StraightRuns(line_, keepWithin_);
  std::size_t from = 0;
  for (glm::vec2 p : places) {
    std::size_t best = from;
    for (std::size_t i = from; i < line_.size(); ++i) {
      if (glm::distance(line_[i], p) < glm::distance(line_[best], p)) best = i;
      if (glm::distance(line_[i], p) < kOnPlace) {
        best = i;
        break;
      }
    }
    placeAt_.push_back(best);
    from = best;
  }
  if (!placeAt_.empty()) progress_ = placeAt_.front();
}

std::size_t RoadFollow::placeNear(glm::vec2 at) const {
  std::size_t best = place_;
  float nearest = 1e9f;
  for (std::size_t i = place_; i < placeAt_.size(); ++i) {
    const float d = glm::distance(line_[placeAt_[i]], at);
    if (d < nearest - 0.5f) {
      nearest = d;
      best = i;
    }
  }
  return best;
}

glm::vec2 RoadFollow::aim(glm::vec2 truck, std::size_t place) {
  if (empty() || place >= placeAt_.size()) return truck;
  place_ = place;
  const std::size_t goal = placeAt_[place];
  const std::size_t lo = progress_ > kBehind ? progress_ - kBehind : 0;
  const std::size_t hi = std::min(line_.size() - 1, progress_ + kAhead);
  std::size_t best = progress_;
  float bestDistance = glm::distance(line_[best], truck);
  // A sample no nearer in square is no nearer: only the others get the root.
  const auto square = [&](std::size_t i) { return glm::dot(line_[i] - truck, line_[i] - truck); };
  float bestSquare = square(best);
  for (std::size_t i = lo; i <= hi; ++i) {
    const float d2 = square(i);
    if (d2 < bestSquare) {
      const float d = glm::distance(line_[i], truck);
      if (d < bestDistance) {
        best = i;
        bestDistance = d;
        bestSquare = d2;
        continue;
      }
    }
    // The samples are at most widestStep_ apart, so the next few are no
    // nearer than this one less their steps: none of those beats the best.
    const double lead = std::sqrt(static_cast<double>(d2)) * (1.0 - kSure) -
                        static_cast<double>(bestDistance) * (1.0 + kSure) - kSureRoom;
    if (lead >= widestStep_) i += static_cast<std::size_t>(std::min(lead / widestStep_, static_cast<double>(hi - i)));
  }
  // Never past the place being driven to: the truck stops there, or turns.
  progress_ = std::min(best, goal);
  const auto ahead = static_cast<std::size_t>(kLookAhead / kStep);
  const std::size_t nearest = std::min(progress_ + ahead, goal);
  // The farthest sample up to the goal that a straight line reaches on the road.
  for (std::size_t to = goal; to > nearest; to = to > nearest + 4 ? to - 4 : nearest) {
    if (staysOnRoad(truck, to)) return line_[to];
  }
  return line_[nearest];
}

bool RoadFollow::staysOnRoad(glm::vec2 from, std::size_t to) {
  const glm::vec2 end = line_[to];
  const float len = glm::distance(from, end);
  const int checks = std::max(1, static_cast<int>(std::ceil(len / kCheckEvery)));
  const std::size_t lo = progress_ > kBehind ? progress_ - kBehind : 0;
  // The points between are tried halves first, then quarters, and so on: a
  // line cutting a bend leaves the road about its middle, so most lines
  // that do are caught in a try or two. Every point is tried before a yes.
  // A point that far along the line is most often near the sample as far
  // along the road from the truck: it and the few about it, nearest first,
  // are tried before the grid is asked.
  const auto nearRoad = [&](glm::vec2 p, float share) {
    const std::size_t span = to > progress_ ? to - progress_ : 0;
    const std::size_t guess = progress_ + static_cast<std::size_t>(share * static_cast<float>(span));
    const std::size_t first = std::max(guess > kGuessSpan ? guess - kGuessSpan : 0, lo);
    const std::size_t last = std::min(guess + kGuessSpan, to);
    const auto nearSample = [&](std::size_t i) { return i >= first && i <= last && near_(line_[i], p); };
    if (nearSample(guess)) return true;
    for (std::size_t d = 1; d <= kGuessSpan; ++d) {
      if (nearSample(guess + d) || (guess >= d && nearSample(guess - d))) return true;
    }
    return grid_.anyWithin(p, near_, lo, to);
  };
  const auto tested = [&](int k) {
    const float share = static_cast<float>(k) / checks;
    return nearRoad(glm::mix(from, end, share), share);
  };
  int stride = 1;
  while (stride * 2 < checks) stride *= 2;
  // The first point tried settles most lines that leave the road. Of the
  // rest, those beside a straight stretch of road are near it for sure
  // (the answer is the same whatever order the points are tried in).
  const int firstTried = stride;
  if (firstTried < checks && !tested(firstTried)) return false;
  runs_.surelyNear(from, end, checks, lo, to, proven_);
  if (proven_.empty()) {
    for (; stride >= 1; stride /= 2) {
      for (int k = stride; k < checks; k += 2 * stride) {
        if (k != firstTried && !tested(k)) return false;
      }
    }
    return true;
  }
  // Few are left: tried in order, between the stretches.
  int k = 1;
  for (const StraightRuns::Ks& ks : proven_) {
    for (; k < ks.first; ++k) {
      if (k != firstTried && !tested(k)) return false;
    }
    k = ks.last + 1;
  }
  for (; k < checks; ++k) {
    if (k != firstTried && !tested(k)) return false;
  }
  return true;
}

glm::vec3 RoadFollow::target(glm::vec2 truck, std::size_t place, const glm::vec3& goal) {
  const glm::vec2 at = aim(truck, place);
  const float toGoal = glm::distance(truck, glm::vec2(goal.x, goal.z));
  const float toAim = glm::distance(truck, at);
  if (toAim < 1e-3f || toGoal <= toAim + 0.5f) return goal;
  const glm::vec2 p = truck + (at - truck) * (toGoal / toAim);
  return {p.x, goal.y, p.y};
}

std::vector<glm::vec2> scenePlaces(const engine::Transform& levelRoot) {
  const auto child = [](const engine::Transform& parent, const std::string& name) -> const engine::Transform* {
    for (const engine::Transform* c : parent.children()) {
      if (c->gameObject().name() == name) return c;
    }
    return nullptr;
  };
  const auto xz = [](const engine::Transform& t) { return glm::vec2(t.position().x, t.position().z); };
  const engine::Transform* start = child(levelRoot, "StartPoint");
  const engine::Transform* point = child(levelRoot, "TrailerPoint");
  const engine::Transform* checkpoints = child(levelRoot, "CheckPoints");
  const engine::Transform* finish = child(levelRoot, "Finish");
  if (!start || !point || !checkpoints || !finish) return {};
  std::vector<glm::vec2> out{xz(*start), xz(*point)};
  for (const engine::Transform* c : checkpoints->children()) out.push_back(xz(*c));
  // A bay lies beside the route's end, backed into along its own apron.
  bool bay = false;
  for (const engine::Transform* c : finish->children()) bay = bay || c->gameObject().getComponent<game::ParkingBay>();
  if (!bay) out.push_back(xz(*finish));
  // As the road is built: places on top of each other make no road between them.
  out.erase(std::unique(out.begin(), out.end(), [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 0.5f; }),
            out.end());
  return out;
}

}  // namespace app
