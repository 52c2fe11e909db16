#pragma once

namespace vehicle {

// How the player drives: the keyboard on the desktop, or a mobile scheme.
enum class ControllerType { Keyboard = 0, Mobile = 1 };
// The mobile schemes, numbered as the game's menu passes them.
enum class MobileScheme { TouchButtons = 0, Gyro = 1, SteeringWheel = 2 };

// The package's settings, shared by every vehicle of the process (the menu
// sets the scheme, the level's controls read it).
struct Settings {
  ControllerType controllerType = ControllerType::Mobile;
  MobileScheme mobileScheme = MobileScheme::TouchButtons;
};

Settings& settings();

// The mobile controller type setter: 0 touch buttons, 1 gyro, 2 steering
// wheel. Any other number logs one line and keeps the current scheme.
void setMobileScheme(int scheme);
void setMobileScheme(MobileScheme scheme);

}  // namespace vehicle
