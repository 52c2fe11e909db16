/*
 * Runs the profile form and moves the player between the profile panel, the logo panel and the
 * menu by switching objects on and off. The stored Profilee flag decides in start() which view
 * opens. ProfileAvatarSave() writes the typed texts to Prefs and MenuProfileDataShow() reads them
 * back for the menu, so the save has to come first. The avatar and country choices are kept here
 * as static indices, not written to Prefs.
 */
#include "game/menu/ProfileManager.h"

#include <string>

#include "engine/log.h"
#include "engine/process_reset.h"
#include "engine/store/prefs.h"
#include "game/common/PrefKeys.h"
#include "game/menu/MenuCalls.h"

namespace game {

int ProfileManager::selectedAvatar = 0;
int ProfileManager::selectedCountry = 0;
int ProfileManager::selectedLogo = 0;

namespace {
engine::ProcessResetEntry reset([] {
  ProfileManager::selectedAvatar = 0;
  ProfileManager::selectedCountry = 0;
  ProfileManager::selectedLogo = 0;
});

// The fields are prefilled with a leading space; storing the text as typed
// would grow the name by one space on every save.
std::string trimmed(const std::string& text) {
  const char* space = " \t\r\n";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  // Turns two positions into a length: for Bob with a space on each side, first is 1 and the last
  // letter is at 3, so 3 - 1 + 1 takes three characters.
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The stored text goes back into its field after a space, unless the space
// would push the last letter past the field's limit.
void prefill(engine::InputField* field, const std::string& key) {
  const std::string stored = engine::Prefs::getString(key);
  if (!field || stored.empty()) return;
  const std::string spaced = " " + stored;
  field->setText(spaced);
  // Reading the text back shows whether the field cut it: with a limit of five, a space plus Alice
  // would lose the e, so the bare name is set instead.
  if (field->text() != spaced) field->setText(stored);
}

bool fieldEmpty(const engine::Ref<engine::InputField>& field) {
  return !field || trimmed(field->text()).empty();
}

// Index `a` of the designer list `field`, or nullptr with one log line.
template <class T>
const T* entry(const std::vector<T>& list, int a, const char* field) {
  return MenuCalls::InRange(list, a, "ProfileManager", field) ? &list[a] : nullptr;
}

// Moves the highlight of a list of choices from `selected` to `a`.
template <class T>
bool choose(const std::vector<T>& list, int& selected, int a, const char* what) {
  const T* next = entry(list, a, what);
  if (!next) return false;
  // The old highlight goes off before the new one comes on, so choosing the current entry again
  // ends with it lit. The old index is checked too, since a static index can outlive the list it
  // was chosen from.
  if (MenuCalls::Within(selected, list.size())) {
    MenuCalls::SetActive(list[selected].Highlighter.get(), false, "highlighter");
  }
  selected = a;
  MenuCalls::SetActive(next->Highlighter.get(), true, "highlighter");
  return true;
}
}  // namespace

void ProfileManager::ShowMenu(bool shown) {
  MenuCalls::SetActive(MenuPanel.get(), shown, "MenuPanel");
  MenuCalls::SetActive(MenuObj.get(), shown, "MenuObj");
  MenuCalls::SetActive(ProfileImg.get(), shown, "ProfileImg");
  MenuCalls::SetActive(CoinImg.get(), shown, "CoinImg");
}

void ProfileManager::start() {
  prefill(PlayerName.get(), PrefKeys::PlayerName);
  prefill(PlayerAge.get(), PrefKeys::PlayerAge);
  if (engine::Prefs::getInt(PrefKeys::Profilee) != 0) {
    ShowMenu(true);
    MenuCalls::SetActive(ProfilePanel.get(), false, "ProfilePanel");
    MenuCalls::SetActive(CompanyLogoPanel.get(), false, "CompanyLogoPanel");
  } else {
    ShowMenu(false);
    MenuCalls::SetActive(ProfilePanel.get(), true, "ProfilePanel");
  }
}

void ProfileManager::ClickAvatar(int a) {
  if (choose(avatras, selectedAvatar, a, "avatras")) {
    // The sprites are a separate list: if it is shorter, the choice stands and the preview keeps
    // its old picture.
    if (const std::string* sprite = entry(AvatarSprite, a, "AvatarSprite")) {
      if (AvatarClicked) AvatarClicked->setSprite(*sprite);
    }
  }
  MenuCalls::Click();
}

void ProfileManager::ClickCountry(int a) {
  choose(country, selectedCountry, a, "country");
  MenuCalls::Click();
}

void ProfileManager::ChangeNameCountry() {
  ShowMenu(false);
  MenuCalls::SetActive(ProfilePanel.get(), true, "ProfilePanel");
  MenuCalls::SetActive(CompanyLogoPanel.get(), false, "CompanyLogoPanel");
}

void ProfileManager::ProfileAvatarSave() {
  // A missing field stores an empty text, which prefill() then skips at the next start.
  engine::Prefs::setString(PrefKeys::PlayerName, PlayerName ? trimmed(PlayerName->text()) : "");
  engine::Prefs::setString(PrefKeys::PlayerAge, PlayerAge ? trimmed(PlayerAge->text()) : "");
  engine::Prefs::save();
  MenuCalls::SetActive(ProfilePanel.get(), false, "ProfilePanel");
  MenuCalls::SetActive(CompanyLogoPanel.get(), true, "CompanyLogoPanel");
  MenuCalls::Click();
}

void ProfileManager::LogoSave() {
  MenuCalls::SetActive(CompanyLogoPanel.get(), false, "CompanyLogoPanel");
  ShowMenu(true);
  MenuCalls::Click();
}

void ProfileManager::LogoBack() {
  MenuCalls::SetActive(CompanyLogoPanel.get(), false, "CompanyLogoPanel");
  MenuCalls::SetActive(ProfilePanel.get(), true, "ProfilePanel");
  MenuCalls::Click();
}

void ProfileManager::MenuProfileDataShow() {
  // While this flag is nonzero, start() opens on the menu instead of the form.
  engine::Prefs::setInt(PrefKeys::Profilee, 1);
  engine::Prefs::save();
  const std::string* avatar = entry(AvatarSprite, selectedAvatar, "AvatarSprite");
  if (avatar && MenuPlayerSelected) MenuPlayerSelected->setSprite(*avatar);
  const std::string* flag = entry(FlagSprite, selectedCountry, "FlagSprite");
  if (flag && MenuFlagSelected) MenuFlagSelected->setSprite(*flag);
  if (MenuPlayerName) {
    // The live field decides between the name and the fallback, but the text shown is the stored
    // one, so an edit not yet saved does not appear.
    MenuPlayerName->setText(fieldEmpty(PlayerName) ? "Guest"
                                                   : " " + engine::Prefs::getString(PrefKeys::PlayerName));
  }
  if (MenuPlayerAge) {
    MenuPlayerAge->setText(fieldEmpty(PlayerAge) ? "18" : " " + engine::Prefs::getString(PrefKeys::PlayerAge));
  }
}

}  // namespace game
