/*
 * Exercises the menu's garage: default ownership, browsing, selecting, buying and the rewarded
 * unlock. The tests seed saved values where they need them, build a menu with one price per truck
 * and step a frame before using it. Ownership and the balance live in the saved values, while the
 * chosen truck is the static Vehicle_no, so results are read from both places.
 */
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "menu_fixture.h"

using engine::Prefs;
using game::Main_Menu;
using tumblo::test::MenuFixture;

namespace {

TEST(GarageOwnershipTest, DefaultsFollowTheVehicleLockAndNeverOverwrite) {
  for (bool locked : {true, false}) {
    MenuFixture f;
    Prefs::setInt("Truck2IsUnlock", 1);  // bought earlier
    Main_Menu& menu = f.build(8, {0, 100, 200, 300});
    // Set before the first step, because the missing ownership values are filled in there.
    menu.Is_Vehilces_Locked = locked;
    f.rt.step();
    EXPECT_EQ(Prefs::getInt("Truck0IsUnlock"), 1) << locked;
    EXPECT_EQ(Prefs::getInt("Truck1IsUnlock"), locked ? 0 : 1);
    EXPECT_EQ(Prefs::getInt("Truck2IsUnlock"), 1);
    EXPECT_EQ(Prefs::getInt("Truck3IsUnlock"), locked ? 0 : 1);
    EXPECT_FALSE(f.rt.prefs().dirty()) << "each default is flushed";
  }
}

TEST(GarageSteppingTest, WrapsBothWaysWithoutRemainderAndFollowsVehicleNo) {
  MenuFixture f;
  f.addSounds();
  Main_Menu& menu = f.build(8, {0, 100, 200});
  f.rt.step();
  // Each pair is a step and the truck expected after it, going on from the pair before. An
  // overshoot lands on the far end and drops the excess: from 2, a step of 2 gives 0 where a
  // remainder would give 1, and from 0, a step of -2 gives 2, not 1.
  const std::pair<int, int> steps[] = {{-1, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {-2, 2}};
  for (const auto& [value, expected] : steps) {
    menu.Vehicle_Selection(value);
    EXPECT_EQ(menu.Selected_Car_No_Int, expected) << value;
    EXPECT_EQ(Main_Menu::Vehicle_no, expected) << "browsing onto a truck chooses it";
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(menu.Vehicles[i]->activeSelf(), i == expected);
      EXPECT_EQ(menu.VehiclesSpecs[i]->activeSelf(), i == expected);
    }
  }
  EXPECT_EQ(f.clicks(), 6);
}

TEST(GarageSelectTest, OnlyAnOwnedTruckIsSelected) {
  MenuFixture f;
  Main_Menu& menu = f.build(8, {0, 100, 200});
  f.rt.step();
  menu.Vehicle_Selection(1);  // truck 1, locked; browsing sets Vehicle_no
  // Browsing has already set the choice to 1, which would hide whether SelectFun changed it, so it
  // goes back to 0.
  Main_Menu::Vehicle_no = 0;
  menu.SelectFun();
  EXPECT_EQ(Main_Menu::Vehicle_no, 0);
  Prefs::setInt("Truck1IsUnlock", 1);
  menu.SelectFun();
  EXPECT_EQ(Main_Menu::Vehicle_no, 1);
}

struct BuyCase {
  int points;
  bool bought;
};

// Truck 1 costs 100: a balance of 100 ends at 0, 250 ends at 150, and 99 stays as it was with the
// panel open. The click event is expected in each case, bought or not.
TEST(GarageBuyTest, ExactBalanceBuysAndOnePointShortShowsThePanel) {
  for (const BuyCase& c : {BuyCase{100, true}, BuyCase{99, false}, BuyCase{250, true}}) {
    MenuFixture f;
    Prefs::setInt("Points", c.points);
    Main_Menu& menu = f.build(8, {0, 100, 200});
    f.rt.step();
    menu.Vehicle_Selection(1);
    menu.BuyFun();
    EXPECT_EQ(Prefs::getInt("Truck1IsUnlock"), c.bought ? 1 : 0) << c.points;
    EXPECT_EQ(Prefs::getInt("Points"), c.bought ? c.points - 100 : c.points);
    EXPECT_EQ(menu.Not_Enough_Cashh_Panel->activeSelf(), !c.bought);
    EXPECT_FALSE(f.rt.prefs().dirty()) << "both writes are flushed";
    EXPECT_EQ(f.events().back(), "USER_CLICKED_BUY_VEHICLE_BUTTON");
    EXPECT_GE(Prefs::getInt("Points"), 0);
  }
}

TEST(GarageLabelsTest, LabelsAndButtonsFollowOwnershipTheNextFrame) {
  MenuFixture f;
  Prefs::setInt("Points", 150);
  Main_Menu& menu = f.build(8, {0, 100, 200});
  f.rt.step();
  EXPECT_EQ(menu.Total_Points_Text->text(), "150");
  EXPECT_TRUE(menu.select_btn->gameObject().activeSelf()) << "truck 0 is owned";
  EXPECT_FALSE(menu.buy_btn->gameObject().activeSelf());
  menu.Vehicle_Selection(1);
  f.rt.step();
  EXPECT_EQ(menu.Cars_Points_Text->text(), "100");
  EXPECT_TRUE(menu.buy_btn->gameObject().activeSelf());
  EXPECT_TRUE(menu.unlockvehiclebtn->activeSelf());
  EXPECT_FALSE(menu.OWNED_Text->gameObject().activeSelf());
  menu.BuyFun();
  // The labels are read a frame after the purchase, when 150 - 100 shows as 50.
  f.rt.step();
  EXPECT_EQ(menu.Total_Points_Text->text(), "50");
  EXPECT_FALSE(menu.buy_btn->gameObject().activeSelf());
  EXPECT_FALSE(menu.Cars_Points_Text->gameObject().activeSelf());
  EXPECT_FALSE(menu.unlockvehiclebtn->activeSelf());
  EXPECT_TRUE(menu.select_btn->gameObject().activeSelf());
  EXPECT_TRUE(menu.OWNED_Text->gameObject().activeSelf());
}

TEST(GarageRewardTest, TheRewardOwnsTheTruckShownThenAndKeepsPointsAndChoice) {
  MenuFixture f;
  Prefs::setInt("Points", 40);
  Main_Menu& menu = f.build(8, {0, 100, 200});
  f.rt.step();
  menu.RewardAdShowvehicles();  // no facade: nothing happens
  menu.Vehicle_Selection(-1);
  // Browsing left both the shown truck and the choice at 2. Setting the choice to 0 tells them
  // apart, so the unlock of truck 2 must come from the truck on show.
  Main_Menu::Vehicle_no = 0;
  game::MenuRewardProbe::reward(menu);
  EXPECT_EQ(Prefs::getInt("Truck2IsUnlock"), 1);
  EXPECT_EQ(Prefs::getInt("Points"), 40);
  EXPECT_EQ(Main_Menu::Vehicle_no, 0);
  EXPECT_FALSE(f.rt.prefs().dirty());
}

TEST(GarageGuardTest, ShortPriceListAndEmptyGarageLogInsteadOfIndexing) {
  MenuFixture f;
  // More than the 200 truck 2 was built with, so a lack of points can't be what stops the
  // purchase.
  Prefs::setInt("Points", 1000);
  Main_Menu& menu = f.build(8, {0, 100, 200});
  menu.Vehicle_Prices.resize(2);
  f.rt.step();
  menu.Vehicle_Selection(-1);  // truck 2 has no price
  f.rt.step();
  menu.BuyFun();
  EXPECT_EQ(Prefs::getInt("Truck2IsUnlock"), 0);
  EXPECT_EQ(Prefs::getInt("Points"), 1000);
  // One line in all, counting the frames and the purchase attempt together.
  EXPECT_EQ(f.logLines("has no truck or price"), 1);
  menu.Vehicles.clear();
  menu.Vehicle_Selection(1);
  EXPECT_EQ(f.logLines("no vehicles to step through"), 1);
}

}  // namespace
