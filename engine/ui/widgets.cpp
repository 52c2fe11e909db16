/*
 * Implements how the widgets react to the player and to code. Player actions (click, slide, type,
 * endEdit) first ask usable() and return false without effect when it refuses; setters called from
 * code skip that check. Toggle and Slider actions go through their setters, which store the new
 * value before raising the event, so listeners read the current state.
 */
#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"

namespace engine {

bool Selectable::usable() const {
  return gameObject().activeInHierarchy() && enabled() && interactable_;
}

bool Button::click() {
  if (!usable()) return false;
  onClick.invoke();
  return true;
}

Image* Button::image() const { return getComponent<Image>(); }

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.invoke(isOn_);
}

bool Toggle::click() {
  if (!usable()) return false;
  setIsOn(!isOn_);
  return true;
}

void Slider::setRange(float minValue, float maxValue) {
  if (minValue > maxValue) {
    Log::warning("slider '" + name() + "': range min above max, swapped");
    std::swap(minValue, maxValue);
  }
  min_ = minValue;
  max_ = maxValue;
  // Fits the old value to the new range, which may raise onValueChanged: value 0 under a range of
  // 2 to 5 becomes 2.
  setValue(value_);
}

void Slider::setWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  setValue(value_);
}

float Slider::constrain(float v) const {
  // A clamp would let NaN through, and NaN differs from itself, so apply would see a change each
  // time.
  if (std::isnan(v)) return min_;
  v = std::clamp(v, min_, max_);
  return wholeNumbers_ ? std::round(v) : v;
}

void Slider::apply(float v, bool notify) {
  v = constrain(v);
  // Compared after constraining, so dragging past the end raises nothing once the value is there.
  if (v == value_) return;
  value_ = v;
  if (notify) onValueChanged.invoke(value_);
}

float Slider::normalizedValue() const {
  return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_);
}

void Slider::setNormalizedValue(float t) {
  setValue(min_ + std::clamp(t, 0.0f, 1.0f) * (max_ - min_));
}

bool Slider::slide(float v) {
  if (!usable()) return false;
  setValue(v);
  return true;
}

// The limit counts characters, not bytes: UTF-8 text is never cut inside one.
std::string InputField::limited(std::string text) const {
  if (characterLimit_ <= 0) return text;
  int chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    // With limit 2, "aéb" is cut at the byte of 'b', the third character, leaving 3 bytes.
    if (!continuation && chars++ == characterLimit_) {
      text.resize(i);
      break;
    }
  }
  return text;
}

void InputField::setText(std::string text) { text_ = limited(std::move(text)); }

void InputField::setCharacterLimit(int limit) {
  characterLimit_ = std::max(0, limit);
  text_ = limited(std::move(text_));
}

bool InputField::type(std::string text) {
  if (!usable()) return false;
  text = limited(std::move(text));
  // Typing past a full limit lands here: accepted, but nothing changed to report.
  if (text == text_) return true;
  text_ = std::move(text);
  onValueChanged.invoke(text_);
  return true;
}

bool InputField::endEdit() {
  if (!usable()) return false;
  onEndEdit.invoke(text_);
  return true;
}

}  // namespace engine
