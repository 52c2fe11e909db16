/*
 * Ties the profile form's widgets to handlers that save the texts, track the chosen avatar and
 * country by index, and copy the choices to the menu's own labels and images. Choices and their
 * pictures sit in separate lists matched by position alone.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/game_object.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace game {

// The per-launch profile step: name, age, avatar and flag, then a second
// panel, then the menu showing the choices.
class ProfileManager : public engine::Behaviour {
 public:
  struct AvatarData {
    engine::Ref<engine::GameObject> avatrBtn;
    engine::Ref<engine::GameObject> Highlighter;
  };
  struct CountryData {
    engine::Ref<engine::GameObject> CountryBtn;
    engine::Ref<engine::GameObject> Highlighter;
  };

  engine::Ref<engine::Image> MenuPlayerSelected;
  engine::Ref<engine::Image> MenuFlagSelected;
  engine::Ref<engine::Image> AvatarClicked;
  engine::Ref<engine::Text> MenuPlayerName;
  engine::Ref<engine::Text> MenuPlayerAge;
  // Matched by index with avatras: entry 2 is the picture for the third avatar choice.
  std::vector<std::string> AvatarSprite;
  // Matched by index with country, and read through selectedCountry.
  std::vector<std::string> FlagSprite;
  engine::Ref<engine::Button> saveAvatar;
  engine::Ref<engine::InputField> PlayerAge;
  engine::Ref<engine::InputField> PlayerName;
  engine::Ref<engine::GameObject> ProfilePanel;
  engine::Ref<engine::GameObject> CompanyLogoPanel;
  engine::Ref<engine::GameObject> MenuPanel;
  engine::Ref<engine::GameObject> MenuObj;
  engine::Ref<engine::GameObject> ProfileImg;
  engine::Ref<engine::GameObject> CoinImg;
  std::vector<AvatarData> avatras;
  std::vector<CountryData> country;
  // Static, so a choice survives a scene reload; a process reset puts it back to 0.
  static int selectedAvatar;
  static int selectedCountry;
  static int selectedLogo;

  void start() override;

  void ClickAvatar(int a);
  void ClickCountry(int a);
  void ChangeNameCountry();
  void ProfileAvatarSave();
  void LogoSave();
  void LogoBack();
  void MenuProfileDataShow();

 private:
  void ShowMenu(bool shown);
};

}  // namespace game
