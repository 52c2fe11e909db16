#pragma once

#include <string>

namespace game {

// Every key the game keeps in the preference store. The game, the scenes
// and the front ends take them from here; the names are the players' saved
// data, so renaming one loses their progress.
struct PrefKeys {
  // Career levels opened so far; level 0 counts, so a new player has 1.
  static constexpr const char* Mode1 = "Mode1";
  static constexpr const char* Mode2 = "Mode2";
  static constexpr const char* Points = "Points";
  // 1 once the profile form has been saved; the splash clears it at launch.
  static constexpr const char* Profilee = "Profilee";
  static constexpr const char* PlayerName = "PlayerName";
  static constexpr const char* PlayerAge = "PlayerAge";
  // -1 after the first launch has stored the default volumes.
  static constexpr const char* FirstPlay = "FirstPlay";
  static constexpr const char* Background_Pref = "Background_Pref";
  static constexpr const char* Sound_Effect_Pref = "Sound_Effect_Pref";
  static constexpr const char* AdsRemoved = "AdsRemoved";
  // Suffix of a truck's ownership key, after its scene object's name.
  static constexpr const char* IsUnlockVehicle = "IsUnlock";

  // 1 once the rewarded lock of `level` has been opened (or the level won).
  static std::string RewardLvl(int level);
  // 1 when the truck whose scene object is `vehicleObject` is owned.
  static std::string VehicleUnlock(const std::string& vehicleObject);
};

}  // namespace game
