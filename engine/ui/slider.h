#pragma once

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"

namespace engine {

// A value between min and max. onValueChanged is raised only when the value
// actually changes, whether code or the player moved it.
class Slider : public Selectable {
 public:
  Event<float> onValueChanged;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  // A range with min above max is swapped, with one log line.
  void setRange(float minValue, float maxValue);
  void setMinValue(float v) { setRange(v, max_); }
  void setMaxValue(float v) { setRange(min_, v); }
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool whole);

  float value() const { return value_; }
  void setValue(float v) { apply(v, true); }
  void setValueWithoutNotify(float v) { apply(v, false); }
  float normalizedValue() const;
  void setNormalizedValue(float t);

  // What dragging the handle does: sets the value when usable.
  bool slide(float v);

 private:
  float constrain(float v) const;
  void apply(float v, bool notify);

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
};

}  // namespace engine
