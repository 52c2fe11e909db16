#pragma once

#include <string>
#include <string_view>

namespace engine {

class Button;

// Finding and pressing buttons the way a player would, for tests and the
// headless script runner. Buttons are looked up over the loaded scenes,
// among those whose object is active in the hierarchy.

// The one active button with a listener bound by this name
// ("Main_Menu_Buttons:start"). None or several: nullptr and the reason in
// *error (when given).
Button* findButton(std::string_view bindingName, std::string* error = nullptr);
// The button on the active object at this path ("Canvas/Panel/Button").
Button* findButtonAt(std::string_view objectPath, std::string* error = nullptr);

// Finds the button as above and clicks it. False (with the reason) when it
// cannot be found or is not interactable.
bool clickButton(std::string_view bindingName, std::string* error = nullptr);
bool clickButtonAt(std::string_view objectPath, std::string* error = nullptr);

// "Canvas/Panel/Button": the object's path from its scene root.
std::string objectPath(const Button& button);

}  // namespace engine
