// The garage handlers of Main_Menu: stepping through the trucks, buying,
// rewarded unlocks, selecting, and the per-frame labels.
#include <string>

#include "engine/log.h"
#include "engine/store/prefs.h"
#include "game/ads/AdsController.h"
#include "game/common/PrefKeys.h"
#include "game/menu/Main_Menu.h"
#include "game/menu/MenuCalls.h"
#include "game/startup/PlayerPrefIntlizer.h"

namespace game {

namespace {
using engine::Prefs;

// Per-frame steps stay quiet about a missing label: the content check
// reports a broken garage once, at load.
void showIf(engine::GameObject* object, bool shown) {
  if (object) object->setActive(shown);
}
template <class T>
engine::GameObject* objectOf(const engine::Ref<T>& ref) {
  return ref ? &ref->gameObject() : nullptr;
}
}  // namespace

// Returns an empty key for an index outside the list or for an empty slot, and callers take that
// to mean there is no truck. The key comes from the truck's name, not its index, so reordering
// Vehicles keeps what a player owns.
std::string Main_Menu::OwnershipKey(int vehicle) const {
  if (!MenuCalls::Within(vehicle, Vehicles.size()) || !Vehicles[vehicle]) {
    return "";
  }
  return PrefKeys::VehicleUnlock(Vehicles[vehicle]->name());
}

// Fills in only missing entries, so stored purchases survive. With the lock flag on, a new truck
// gets 0 and the starter is then forced to 1; with it off, a new truck gets 1 and a stored 0 stays
// 0.
void Main_Menu::VehicleOwnershipDefaults() {
  for (int i = 0; i < static_cast<int>(Vehicles.size()); ++i) {
    const std::string key = OwnershipKey(i);
    if (key.empty() || Prefs::hasKey(key)) continue;
    Prefs::setInt(key, Is_Vehilces_Locked ? 0 : 1);
    Prefs::save();
  }
  if (!Is_Vehilces_Locked) return;
  const std::string starter = OwnershipKey(0);
  if (starter.empty()) return;
  Prefs::setInt(starter, 1);  // the starter truck is always owned
  Prefs::save();
}

void Main_Menu::ShowVehicle(int vehicle, bool shown) {
  if (!MenuCalls::Within(vehicle, Vehicles.size())) return;
  MenuCalls::SetActive(Vehicles[vehicle].get(), shown, "vehicle");
  if (MenuCalls::Within(vehicle, VehiclesSpecs.size())) {
    MenuCalls::SetActive(VehiclesSpecs[vehicle].get(), shown, "vehicle specification");
  }
}

void Main_Menu::Vehicle_Selection(int value) {
  MenuCalls::Click();
  const int last = static_cast<int>(Vehicles.size()) - 1;
  if (last < 0) {
    engine::Log::warning("menu: the garage has no vehicles to step through");
    return;
  }
  // Hide before the index moves, or the old truck would stay visible beside the new one.
  ShowVehicle(Selected_Car_No_Int, false);
  // An index already out of range is not stepped, only pulled back by the next two checks. With
  // five trucks, 4 plus 1 gives 5 and wraps to 0, and 0 minus 1 gives -1 and wraps to 4.
  if (Selected_Car_No_Int >= 0 && Selected_Car_No_Int <= last) Selected_Car_No_Int += value;
  // No remainder is carried: past either end is the other end.
  if (Selected_Car_No_Int > last) Selected_Car_No_Int = 0;
  if (Selected_Car_No_Int < 0) Selected_Car_No_Int = last;
  ShowVehicle(Selected_Car_No_Int, true);
  Vehicle_no = Selected_Car_No_Int;
}

void Main_Menu::SelectFun() {
  MenuCalls::Click();
  const std::string key = OwnershipKey(Selected_Car_No_Int);
  if (!key.empty() && Prefs::getInt(key) == 1) Vehicle_no = Selected_Car_No_Int;
}

void Main_Menu::BuyFun() {
  MenuCalls::Click();
  const std::string key = OwnershipKey(Selected_Car_No_Int);
  const bool priced = MenuCalls::Within(Selected_Car_No_Int, Vehicle_Prices.size());
  if (key.empty() || !priced) {
    engine::Log::warning("menu: vehicle " + std::to_string(Selected_Car_No_Int) +
                         " has no truck or price; nothing bought");
  } else {
    const int price = Vehicle_Prices[Selected_Car_No_Int];
    const int points = Prefs::getInt(PlayerPrefIntlizer::Points);
    // Having exactly the price is enough: 500 points against 500 buys the truck and leaves 0.
    if (points < price) {
      MenuCalls::SetActive(Not_Enough_Cashh_Panel.get(), true, "Not_Enough_Cashh_Panel");
    } else {
      // Ownership is saved before the points are taken, so a stop between the two saves cannot
      // charge for a truck that was not recorded.
      Prefs::setInt(key, 1);
      Prefs::save();
      Prefs::setInt(PlayerPrefIntlizer::Points, points - price);
      Prefs::save();
    }
  }
  MenuCalls::Event("USER_CLICKED_BUY_VEHICLE_BUTTON");
}

void Main_Menu::RewardAdShowvehicles() {
  AdsController* ads = MenuCalls::Ads();
  if (!ads) return;
  // The reward may come after the menu has gone; then there is no garage.
  ads->ShowRewardedInterstitialAd_Admob([self = engine::Ref<Main_Menu>(this)] {
    if (self) self->RewardGivnvehicles();
  });
}

// Writes the same entry as a purchase but leaves the points alone, so the garage treats both kinds
// of unlock alike.
void Main_Menu::RewardGivnvehicles() {
  const std::string key = OwnershipKey(Selected_Car_No_Int);
  if (key.empty()) {
    engine::Log::warning("menu: reward for vehicle " + std::to_string(Selected_Car_No_Int) +
                         ", which is not in the garage");
    return;
  }
  Prefs::setInt(key, 1);
  Prefs::save();
}

void Main_Menu::UpdateTextCions() {
  if (Total_Points_Text) {
    Total_Points_Text->setText(std::to_string(Prefs::getInt(PlayerPrefIntlizer::Points)));
  }
  if (Cars_Points_Text && MenuCalls::Within(Selected_Car_No_Int, Vehicle_Prices.size())) {
    Cars_Points_Text->setText(std::to_string(Vehicle_Prices[Selected_Car_No_Int]));
  }
}

// Reads the stored entry on each call, so a purchase or reward shows up without any signal from
// BuyFun() or RewardGivnvehicles(). With no valid truck the buttons keep their last state.
void Main_Menu::Update_Buyed_Vehicle() {
  const std::string key = OwnershipKey(Selected_Car_No_Int);
  if (key.empty()) return;
  const bool owned = Prefs::getInt(key) != 0;
  showIf(objectOf(buy_btn), !owned);
  showIf(objectOf(Cars_Points_Text), !owned);
  showIf(unlockvehiclebtn.get(), !owned);
  showIf(objectOf(select_btn), owned);
  showIf(objectOf(OWNED_Text), owned);
}

}  // namespace game
