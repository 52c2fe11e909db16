/*
 * Has the autopilot drive a level once and paints what came of it as a picture seen from above.
 * The level's own points and the driven path together decide the frame, so the drive has to run
 * before anything is drawn. Layers then go on from the ground up, later ones covering earlier
 * ones: terrain, road, rails, traffic, props, obstacles, route, markers. One View turns world x
 * and z into pixels for all of them, which keeps them lined up. The legend fills a strip added
 * below the land.
 */
#include "app/level_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "app/level_drive.h"
#include "app/map_canvas.h"
#include "app/run_options.h"
#include "scenes/content/level_shape.h"

namespace app {

namespace {

constexpr int kMapSize = 1000;   // pixels on the longer side of the land
// Pixels added under the land. The canvas is made this much taller, and shadeTerrain and legend
// both subtract it from the height to find where the land ends.
constexpr int kLegendHeight = 120;
constexpr float kMinWidth = 960.0f;
constexpr float kMargin = 30.0f;  // metres of land around what the level uses

const glm::vec3 kGrass{0.42f, 0.56f, 0.30f};
const glm::vec3 kRoad{0.30f, 0.30f, 0.32f};
const glm::vec3 kFatal{0.85f, 0.12f, 0.10f};
const glm::vec3 kProp{0.95f, 0.60f, 0.15f};
const glm::vec3 kTraffic{0.20f, 0.45f, 0.95f};
const glm::vec3 kTrailer{0.65f, 0.30f, 0.85f};
const glm::vec3 kCheckpoint{1.0f, 0.85f, 0.10f};
const glm::vec3 kFinish{1.0f, 1.0f, 1.0f};
const glm::vec3 kInk{0.05f, 0.05f, 0.07f};
const glm::vec3 kRail{0.88f, 0.90f, 0.93f};

// Slow is blue, middling green, fast red, over the drive's own range.
glm::vec3 speedColour(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Both halves give the same green at 0.5, so the scale has no jump. For example 0.25 is halfway
  // from blue to green and 0.75 halfway from green to red.
  if (t < 0.5f) return glm::mix(glm::vec3(0.15f, 0.35f, 1.0f), glm::vec3(0.1f, 0.9f, 0.2f), t * 2.0f);
  return glm::mix(glm::vec3(0.1f, 0.9f, 0.2f), glm::vec3(1.0f, 0.15f, 0.1f), t * 2.0f - 1.0f);
}

// World x z to picture pixels: +x to the right, +z up.
struct View {
  // Corners of the frame in metres, with world z held in y; scale is pixels per metre. With lo.x
  // -30, hi.y 70 and scale 5, world (-10, 50) lands on pixel (100, 100).
  glm::vec2 lo, hi;
  float scale;
  glm::vec2 operator()(glm::vec2 w) const { return {(w.x - lo.x) * scale, (hi.y - w.y) * scale}; }
  glm::vec2 operator()(glm::vec3 w) const { return (*this)(glm::vec2(w.x, w.z)); }
};

// The four corners of a box of `size` (x by z) at `pose`, in world x z.
std::array<glm::vec2, 4> corners(glm::vec3 at, float heading, glm::vec2 size) {
  // Heading is in degrees: 0 faces +z, up in the picture, and 90 faces +x, to the right.
  const float h = glm::radians(heading);
  const glm::vec2 fwd(std::sin(h), std::cos(h)), right(fwd.y, -fwd.x);
  const glm::vec2 c(at.x, at.z), x = right * size.x * 0.5f, z = fwd * size.y * 0.5f;
  // Goes round the box: back left, back right, front right, front left. outline joins neighbours
  // in this order, so swapping two would draw crossing sides.
  return {c - x - z, c + x - z, c + x + z, c - x + z};
}

void box(MapCanvas& m, const View& v, glm::vec3 at, float heading, glm::vec2 size, glm::vec3 colour, float alpha) {
  const auto k = corners(at, heading, size);
  m.quad(v(k[0]), v(k[1]), v(k[2]), v(k[3]), colour, alpha);
}

void outline(MapCanvas& m, const View& v, glm::vec3 at, float heading, glm::vec2 size, glm::vec3 colour) {
  const auto k = corners(at, heading, size);
  for (int i = 0; i < 4; ++i) m.line(v(k[i]), v(k[(i + 1) % 4]), 2.0f, colour);
}

void label(MapCanvas& m, glm::vec2 centre, const std::string& s, float scale, glm::vec3 colour) {
  m.text(centre - glm::vec2(m.textWidth(s, scale) * 0.5f, 3.5f * scale), s, scale, colour);
}

void shadeTerrain(MapCanvas& m, const View& v, const LevelDrive::Terrain& t) {
  // Blending heights needs two samples each way. With fewer, the canvas keeps its plain grass
  // fill.
  if (t.columns < 2 || t.rows < 2) return;
  const auto at = [&](glm::vec2 w) {
    // Position counted in cells. The clamp gives points beyond the terrain the height at its edge,
    // as the frame can reach past it.
    const float fx = std::clamp((w.x - t.origin.x) / t.cell, 0.0f, static_cast<float>(t.columns - 1));
    const float fz = std::clamp((w.y - t.origin.y) / t.cell, 0.0f, static_cast<float>(t.rows - 1));
    // Stops one short of the last sample so that i + 1 and j + 1 exist. With 5 columns, fx 4 gives
    // i 3 and ax 1, which still reads the last sample exactly.
    const int i = std::min(static_cast<int>(fx), t.columns - 2), j = std::min(static_cast<int>(fz), t.rows - 2);
    const float ax = fx - i, az = fz - j;
    const auto h = [&](int a, int b) { return t.heights[static_cast<std::size_t>(b) * t.columns + a]; };
    return glm::mix(glm::mix(h(i, j), h(i + 1, j), ax), glm::mix(h(i, j + 1), h(i + 1, j + 1), ax), az);
  };
  const float metre = 1.0f / v.scale;
  for (int y = 0; y < m.height() - kLegendHeight; ++y) {
    for (int x = 0; x < m.width(); ++x) {
      // View run backwards, taken at the middle of the pixel.
      const glm::vec2 w(v.lo.x + (x + 0.5f) * metre, v.hi.y - (y + 0.5f) * metre);
      const float h = at(w);
      // Light from the upper left; height lifts the colour toward a dry brown.
      const float dx = at(w + glm::vec2(2, 0)) - at(w - glm::vec2(2, 0));
      const float dz = at(w + glm::vec2(0, 2)) - at(w - glm::vec2(0, 2));
      const float light = std::clamp(1.0f + (-dx + dz) * 0.12f, 0.55f, 1.35f);
      // Height 0 and below is plain grass, 6 an even mix, 12 and above fully brown.
      const glm::vec3 ground = glm::mix(kGrass, glm::vec3(0.62f, 0.55f, 0.38f), std::clamp(h / 12.0f, 0.0f, 1.0f));
      m.pixel(x, y, ground * light);
    }
  }
}

void legend(MapCanvas& m, int level, const scenes::LevelContent& data, const LevelDrive& drive, float topSpeed, float metresToPixels) {
  const float top = static_cast<float>(m.height() - kLegendHeight);
  m.quad({0, top}, {static_cast<float>(m.width()), top}, {static_cast<float>(m.width()), static_cast<float>(m.height())},
         {0, static_cast<float>(m.height())}, glm::vec3(0.95f, 0.94f, 0.90f));
  char line[256];
  const char* mode = level < 8 ? "Mode 1" : "Mode 2";
  // Here level counts from 0: index 8 reads "Level 9 (Mode 2, level 1)". A level without a time
  // limit shows 0% instead of dividing by zero.
  std::snprintf(line, sizeof line, "Level %d (%s, level %d)   autopilot %s %.1f s of a %.0f s limit (%.0f%%)", level + 1, mode,
                level < 8 ? level + 1 : level - 7, drive.completed ? "finished in" : "stopped after",
                drive.seconds, data.timeLimit, data.timeLimit > 0 ? 100.0 * drive.seconds / data.timeLimit : 0.0);
  m.text({16, top + 10}, line, 2.0f, kInk);
  if (!drive.completed) m.text({16, top + 32}, "stuck at " + drive.stuckAt, 2.0f, kFatal);
  // The instruction on up to two lines, broken between words.
  const float room = static_cast<float>(m.width()) - 32.0f;
  std::string first = data.instruction, second;
  // Moves the last word of the first line to the front of the second until the first fits, which
  // keeps the words in order. A single word too wide for the line stops the loop and stays whole.
  while (m.textWidth(first, 1.6f) > room) {
    const std::size_t cut = first.rfind(' ');
    if (cut == std::string::npos || cut == 0) break;
    second = first.substr(cut + 1) + (second.empty() ? "" : " " + second);
    first.resize(cut);
  }
  const float said = top + (drive.completed ? 30.0f : 48.0f);
  m.text({16, said}, first, 1.6f, kInk);
  // A stuck drive's extra line leaves room for only the first.
  if (!second.empty() && drive.completed) {
    // The rest is not broken again; it only gets smaller letters when it is too wide.
    m.text({16, said + 14}, second, m.textWidth(second, 1.6f) > room ? 1.2f : 1.6f, kInk);
  }
  // The keys, left to right.
  float x = 16, y = top + 64;
  // Each call moves x past its own text, so the order of the calls is the order in the picture.
  const auto key = [&](glm::vec3 colour, const char* what) {
    m.disc({x + 7, y + 7}, 7, colour);
    m.disc({x + 7, y + 7}, 7, kInk, 0.0f);
    m.text({x + 20, y + 1}, what, 1.6f, kInk);
    x += 34 + m.textWidth(what, 1.6f);
  };
  key(kTrailer, "trailer point");
  key(kCheckpoint, "checkpoints");
  key(kFinish, "finish");
  key(kFatal, "fatal");
  key(kProp, "props");
  key(kTraffic, "traffic");
  key(kRail, "guard rails");
  // The speed scale on its own row, and a bar of 50 m.
  x = 16;
  y = top + 94;
  // Dividing by 119, not 120, makes the last of the 120 strokes reach full red.
  for (int i = 0; i < 120; ++i) m.line({x + i, y}, {x + i, y + 14}, 1.2f, speedColour(i / 119.0f));
  char range[64];
  std::snprintf(range, sizeof range, "route 0 - %.0f km/h", topSpeed);
  m.text({x + 128, y + 1}, range, 1.6f, kInk);
  x += 140 + m.textWidth(range, 1.6f);
  m.line({x, y + 7}, {x + 50.0f * metresToPixels, y + 7}, 4.0f, kInk);
  m.text({x + 50.0f * metresToPixels + 10, y + 1}, "50 m", 1.6f, kInk);
}

}  // namespace

int writeLevelMap(const std::filesystem::path& contentFile, int level, const std::string& pngFile) {
  auto loaded = scenes::loadContent(contentFile);
  if (!loaded.content) {
    for (const std::string& e : loaded.errors) std::fprintf(stderr, "%s\n", e.c_str());
    return kExitBadInput;
  }
  const auto& levels = loaded.content->gameplay.levels;
  // Checked before the drive, which takes the index as given. The message counts from 1, as the
  // command line does.
  if (level < 0 || level >= static_cast<int>(levels.size())) {
    std::fprintf(stderr, "tumblo: --map: no level %d; the content has levels 1 to %zu\n", level + 1, levels.size());
    return kExitBadInput;
  }
  const scenes::LevelContent data = levels[static_cast<std::size_t>(level)];
  const LevelDrive drive = driveLevel(*loaded.content, level);

  // What the level uses decides the frame.
  glm::vec2 lo(1e9f), hi(-1e9f);
  // The box starts inside out, so the first point taken sets both corners.
  const auto take = [&](glm::vec2 p) { lo = glm::min(lo, p); hi = glm::max(hi, p); };
  const auto take3 = [&](glm::vec3 p) { take({p.x, p.z}); };
  take3(data.start.at);
  take3(data.trailerPoint.at);
  take3(data.finish.at);
  for (const auto& c : data.checkpoints) take3(c);
  for (const auto& o : data.obstacles) take3(o.pose.at);
  for (const auto& p : data.props) take3(p);
  for (const auto& t : data.traffic) for (const auto& p : t.path) take3(p);
  // The route counts too, so a drive that strays from the level's points stays in the picture.
  for (const auto& s : drive.path) take(s.at);
  lo -= glm::vec2(kMargin);
  hi += glm::vec2(kMargin);
  glm::vec2 span = hi - lo;
  // The margin makes each side at least 60 m, so this cannot divide by zero. Land of 400 by 200 m
  // gets 2.5 pixels a metre.
  const float scale = kMapSize / std::max(span.x, span.y);
  // Wide enough for the legend whatever the level's shape.
  if (span.x * scale < kMinWidth) {
    // Adds land equally on both sides and leaves the scale alone. At 100 by 400 m the scale is 2.5
    // and 960 pixels need 384 m, so each side gains 142 m.
    lo.x -= (kMinWidth / scale - span.x) * 0.5f;
    hi.x = lo.x + kMinWidth / scale;
    // The canvas is sized from span, so it has to follow the widened frame.
    span = hi - lo;
  }
  const View v{lo, hi, scale};
  MapCanvas m(static_cast<int>(std::ceil(span.x * scale)), static_cast<int>(std::ceil(span.y * scale)) + kLegendHeight,
              kGrass);

  shadeTerrain(m, v, drive.terrain);
  for (const auto& t : drive.roadTriangles) m.triangle(v(t[0]), v(t[1]), v(t[2]), kRoad);
  // Guard rails: pale steel with a dark edge, as they stand.
  for (const auto& [a, b] : drive.rails) m.line(v(a), v(b), 4.0f, glm::vec3(0.25f, 0.27f, 0.3f));
  // A second pass over all rails, so that no rail's dark edge covers the pale line of its
  // neighbour.
  for (const auto& [a, b] : drive.rails) m.line(v(a), v(b), 2.0f, kRail);
  for (const auto& t : data.traffic) {
    for (std::size_t i = 0; i < t.path.size(); ++i) {
      // The remainder joins the last point back to the first, drawing the path as a closed loop.
      m.line(v(t.path[i]), v(t.path[(i + 1) % t.path.size()]), 3.0f, kTraffic, 0.85f);
    }
    if (!t.path.empty()) m.disc(v(t.path.front()), 5.0f, kTraffic);
  }
  // A prop is drawn with a radius of 0.8 m but at least 3 pixels: at scale 2.5 that would be 2
  // pixels, so 3 is used.
  for (const auto& p : data.props) m.disc(v(p), std::max(3.0f, 0.8f * scale), kProp);
  for (const auto& o : data.obstacles) {
    box(m, v, o.pose.at, o.pose.heading, {o.size.x, o.size.z}, kFatal, 1.0f);
    outline(m, v, o.pose.at, o.pose.heading, {o.size.x, o.size.z}, glm::vec3(0.4f, 0.0f, 0.0f));
  }
  // The route the autopilot drove, fast red to slow blue.
  const float top = std::max(1.0f, drive.topSpeed());
  for (std::size_t i = 1; i < drive.path.size(); ++i) {
    const auto& a = drive.path[i - 1];
    const auto& b = drive.path[i];
    if (glm::distance(a.at, b.at) > 15.0f) continue;  // the jump while the trailer couples
    // Backing up takes the colour of the same speed forwards.
    m.line(v(a.at), v(b.at), 4.0f, speedColour(std::abs(b.speed) / top));
  }
  // Start, trailer point, checkpoints and finish on top of it all.
  box(m, v, data.start.at, data.start.heading, {2.6f, 6.0f}, glm::vec3(0.1f), 1.0f);
  m.text(v(data.start.at) + glm::vec2(10, -8), "START", 2.0f, kInk);
  box(m, v, data.trailerPoint.at, data.trailerPoint.heading, {3.0f, data.trailerLength}, kTrailer, 0.9f);
  m.text(v(data.trailerPoint.at) + glm::vec2(10, -8), "TRAILER", 2.0f, kTrailer * 0.6f);
  for (std::size_t i = 0; i < data.checkpoints.size(); ++i) {
    const glm::vec2 c = v(data.checkpoints[i]);
    m.disc(c, 12.0f, kInk);
    // Smaller than the dark disc under it, which leaves a rim of 2 pixels.
    m.disc(c, 10.0f, kCheckpoint);
    label(m, c, std::to_string(i + 1), 2.0f, kInk);
  }
  if (data.finishTrailerInside) {
    // A bay: its whole volume, where the trailer must stand.
    const glm::vec3 bay = scenes::finishVolume(data, loaded.content->gameplay.triggers);
    box(m, v, data.finish.at, data.finish.heading, {bay.x, bay.z}, kFinish, 0.8f);
    outline(m, v, data.finish.at, data.finish.heading, {bay.x, bay.z}, kInk);
    m.text(v(data.finish.at) + glm::vec2(14, -8), "FINISH BAY", 2.0f, kInk);
  } else {
    box(m, v, data.finish.at, data.finish.heading, {10.0f, 4.0f}, kInk, 1.0f);
    // Half a metre smaller on each side than the dark box below, which shows as a border.
    box(m, v, data.finish.at, data.finish.heading, {9.0f, 3.0f}, kFinish, 1.0f);
    m.text(v(data.finish.at) + glm::vec2(14, -8), "FINISH", 2.0f, kInk);
  }
  legend(m, level, data, drive, top, scale);

  std::string error;
  if (!m.writePng(pngFile, &error)) {
    std::fprintf(stderr, "tumblo: --map: %s\n", error.c_str());
    return kExitFailed;
  }
  std::printf("level %d: %s in %.1f s of %.0f; %zu guard rail colliders; map in %s\n", level + 1,
              drive.completed ? "completed" : "not completed", drive.seconds, data.timeLimit, drive.rails.size(),
              pngFile.c_str());
  // An unfinished drive still leaves its map behind, but the exit code reports it as a failure.
  return drive.completed ? kExitOk : kExitFailed;
}

}  // namespace app
