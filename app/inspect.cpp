/*
 * Turns a game object into named fields and judges a field against a wanted text. objectFields()
 * reads the object's state and components, describe() joins the listed fields into one line, and
 * compareField() tests a single one. A field with a number compares by value, one without only as
 * text. numberText() and the slack in compareField() both work to three decimals, so the two must
 * change together.
 */
#include "app/inspect.h"

#include "app/numbers.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"

namespace app {

namespace {

// Keeps the unrounded value beside the rounded text, and comparisons use the value.
Field number(std::string name, double v, bool listed = true) {
  return {std::move(name), numberText(v), v, listed};
}

// Carrying 1 or 0 as well lets a flag be compared as a number, so both "true" and "1" match an
// active object.
Field flag(std::string name, bool v) { return {std::move(name), v ? "true" : "false", v ? 1.0 : 0.0, true}; }

Field text(std::string name, std::string v) { return {std::move(name), std::move(v), std::nullopt, true}; }

// Adds one listed text field such as "1,0.5,3" and three unlisted numbers, so position.x can be
// compared with < while the printed line shows the vector once.
void vector(std::vector<Field>& out, const std::string& name, glm::vec3 v) {
  out.push_back(text(name, numberText(v.x) + "," + numberText(v.y) + "," + numberText(v.z)));
  out.push_back(number(name + ".x", v.x, false));
  out.push_back(number(name + ".y", v.y, false));
  out.push_back(number(name + ".z", v.z, false));
}

bool toNumber(const std::string& s, double* out) {
  if (s == "true" || s == "false") {
    *out = s == "true" ? 1.0 : 0.0;
    return true;
  }
  return parseFinite(s, out);
}

}  // namespace

std::string numberText(double value) {
  // Without this, -0.0002 would print as "-0.000" and be trimmed to "-0".
  if (std::abs(value) < 0.0005) value = 0.0;  // no "-0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string s = buffer;
  // Zeros are cut only after a decimal point: 2.500 becomes "2.5" and 3.000 becomes "3". Infinity
  // and NaN print without a point and pass unchanged.
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  return s;
}

std::vector<Field> objectFields(const engine::GameObject& o) {
  std::vector<Field> out;
  out.push_back(flag("active", o.activeInHierarchy()));
  vector(out, "position", o.transform().position());
  // Angles in (-180, 180], so a small turn left reads -2, not 358.
  glm::vec3 angles = o.transform().eulerAngles();
  for (int i = 0; i < 3; ++i) angles[i] = angles[i] > 180.0f ? angles[i] - 360.0f : angles[i];
  vector(out, "rotation", angles);
  const auto* body = o.getComponent<engine::Rigidbody>();
  // An object without a body reads as standing still, so the velocity fields are there for every
  // object.
  vector(out, "velocity", body ? body->velocity() : glm::vec3(0.0f));
  if (const auto* v = o.getComponent<vehicle::VehicleController>()) {
    out.push_back(number("speed", v->speed()));
    out.push_back(number("gear", v->currentGear));
    out.push_back(number("rpm", v->engineRPM()));
    out.push_back(flag("engine", v->engineRunning));
  }
  if (const auto* t = o.getComponent<engine::Text>()) out.push_back(text("text", t->text()));
  if (const auto* s = o.getComponent<engine::Slider>()) out.push_back(number("value", s->value()));
  if (const auto* f = o.getComponent<engine::InputField>()) out.push_back(text("input", f->text()));
  if (const auto* a = o.getComponent<engine::AudioSource>()) {
    out.push_back(number("volume", a->volume()));
    out.push_back(text("clip", a->clip() ? a->clip()->name : "(none)"));
    out.push_back(flag("playing", a->isPlaying()));
  }
  if (const auto* b = o.getComponent<engine::Button>()) out.push_back(flag("interactable", b->interactable()));
  return out;
}

std::vector<std::string> objectKinds(const engine::GameObject& o) {
  std::vector<std::string> kinds;
  if (o.getComponent<engine::Button>()) kinds.push_back("button");
  if (o.getComponent<engine::Text>()) kinds.push_back("label");
  if (o.getComponent<engine::Slider>()) kinds.push_back("slider");
  if (o.getComponent<engine::InputField>()) kinds.push_back("input");
  if (o.getComponent<engine::AudioSource>()) kinds.push_back("audio");
  // A vehicle is listed as "vehicle" alone; "body" is for a rigidbody without a vehicle
  // controller.
  if (o.getComponent<vehicle::VehicleController>()) kinds.push_back("vehicle");
  else if (o.getComponent<engine::Rigidbody>()) kinds.push_back("body");
  return kinds;
}

std::string describe(const engine::GameObject& o) {
  std::string out;
  for (const Field& f : objectFields(o)) {
    if (!f.listed) continue;
    if (!out.empty()) out += ' ';
    // Empty text and text with spaces are quoted, so the pairs on the line can still be told
    // apart.
    const bool quote = !f.number && (f.text.empty() || f.text.find(' ') != std::string::npos);
    out += f.name + "=" + (quote ? "\"" + f.text + "\"" : f.text);
  }
  return out;
}

// compareField() relies on this check: between numbers it takes any operator it does not recognise
// as ">=".
bool isComparison(const std::string& op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

bool compareField(const Field& have, const std::string& op, const std::string& want, std::string* error) {
  double w = 0.0;
  // When the wanted text is not a number, even a numeric field falls through to the text
  // comparison below.
  if (have.number && toNumber(want, &w)) {
    const double h = *have.number;
    // Printed to three decimals, so equal is equal to within half of the last one.
    constexpr double kSlack = 0.0005;
    // A value of 1.2344 prints as 1.234 and differs from it by 0.0004, so == holds for what the
    // script sees.
    if (op == "==") return std::abs(h - w) <= kSlack;
    if (op == "!=") return std::abs(h - w) > kSlack;
    // < and > take no slack, so 1.2339 is both < 1.234 and == 1.234.
    if (op == "<") return h < w;
    if (op == "<=") return h <= w + kSlack;
    if (op == ">") return h > w;
    return h >= w - kSlack;
  }
  if (op == "==") return have.text == want;
  // Ordering needs a number on both sides. Past this point the answer is false with *error set,
  // which tells a comparison that cannot be made from one that does not hold.
  if (op == "!=") return have.text != want;
  *error = have.number ? "'" + want + "' is not a number" : "'" + have.name + "' is text; only == and != compare it";
  return false;
}

}  // namespace app
