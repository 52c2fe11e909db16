#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace app {

// One field of an object as a script reads it: its text and, when it is a
// number or a flag, its value (flags are 1 and 0).
struct Field {
  std::string name;
  std::string text;
  std::optional<double> number;
  bool listed = true;  // false for the x/y/z parts, readable but not shown
};

// What a script can read of an object: active, position, rotation,
// velocity, then the fields of what it carries (a vehicle, a label, a
// slider, an input field, an audio source, a button).
std::vector<Field> objectFields(const engine::GameObject& object);

// The kinds of thing on an object a script can act on or read
// ("button", "label", "slider", "input", "audio", "vehicle", "body").
std::vector<std::string> objectKinds(const engine::GameObject& object);

// "active=true position=1,0.5,3 ..." for `show`.
std::string describe(const engine::GameObject& object);

// The comparison operators of `expect`.
bool isComparison(const std::string& op);
// Compares a field with the wanted text: numbers as numbers, flags as
// true/false, anything else as text (== and != only). False when the
// comparison does not hold; *error is set when it cannot be made.
bool compareField(const Field& have, const std::string& op, const std::string& want, std::string* error);

// A number as the fields print it: up to three decimals, no trailing zeros.
std::string numberText(double value);

}  // namespace app
