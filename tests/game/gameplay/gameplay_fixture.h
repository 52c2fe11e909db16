/*
 * Gives each test a runtime with its preferences in a temporary folder and a generated level to
 * play. build() stores the options, registers an empty menu and the level scene, loads the level
 * and runs one frame. The scene builder reads those options and keeps raw pointers to what it
 * creates, so nothing here is usable before build(). Loading the level again, as a restart does,
 * runs the builder again and replaces the pointers; any reference a test took earlier belongs to
 * the old scene.
 */
#pragma once

// A small "Game_Play" built in code: a few levels, three trucks, a cut scene
// per level, the panels and the rig, wired the way the real scene is.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/game_object.h"
#include "engine/look/camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/pref_store.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "game/gameplay/Checkpoint_Manager.h"
#include "game/gameplay/Game_Manager.h"
#include "game/gameplay/Vehicle_Camera_Angle.h"
#include "game/gameplay/Vehicle_collision.h"
#include "game/menu/Main_Menu.h"
#include "platform/analytics/service.h"
#include "platform/timeline/playable_director.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/temp_dir.h"

namespace game {
// Reaches the reward steps that only the ad facade calls.
struct GameplayProbe {
  // A test calls one of these in place of a rewarded ad, so the grant runs at once in the caller.
  static void skipReward(Game_Manager& gm) { gm.RewardGivnSkipbtn(); }
  static void horn1(Game_Manager& gm) { gm.RewardGivnHORN1(); }
  static void horn2(Game_Manager& gm) { gm.RewardGivnHORN2(); }
  static void control(Game_Manager& gm) { gm.RewardGivnCONTROL(); }
  static void music(Game_Manager& gm) { gm.RewardGivnMusic(); }
};
}  // namespace game

namespace gameplay_test {

using engine::GameObject;

// Tests name only the fields they change, as in build({.level = 2, .vehicle = 0}). Such
// initialisers must follow the order of declaration, so reordering the fields breaks the callers.
struct FixtureOptions {
  // Sets the length of each per-level array. `level` may be set beyond it to try an index that is
  // out of range.
  int levels = 8;
  int level = 0;  // designer level (and the menu's levelNum)
  int vehicle = 0;
  double cutSeconds = 2.0;
  int checkpoints = 3;  // per level
};

class GameplayFixture : public ::testing::Test {
 protected:
  void build(FixtureOptions o = {}) {
    // Stored first, because the scene builder reads the member and not the argument, on this load
    // and on later ones.
    options = o;
    // Opened before the scene loads, so whatever the scene reads at its start comes from the
    // temporary folder.
    ASSERT_TRUE(rt.prefs().open(dir.path()));
    game::Main_Menu::levelNum = o.level;
    // An empty menu is enough for the buttons that load it by name.
    rt.scenes().registerScene({"Main_Menu", 1, [](engine::Scene&) {}});
    rt.scenes().registerScene({"Game_Play", 2, [this](engine::Scene& s) { buildScene(s); }});
    rt.scenes().loadNow("Game_Play");
    rt.step();
  }

  GameObject& obj(engine::Scene& s, const std::string& name, engine::Transform* parent = nullptr,
                  bool active = true) {
    GameObject& g = s.createObject(name, parent);
    g.setActive(active);
    return g;
  }

  void buildScene(engine::Scene& s) {
    // A reload builds everything anew.
    panels.clear();
    // Old entries would otherwise stay in front, and trucks[0] would still point into the scene
    // before the reload.
    trucks.clear();
    trailers.clear();
    GameObject& holder = obj(s, "Game_Manager");
    gm = &holder.addComponent<game::Game_Manager>();
    chain = &holder.addComponent<game::Checkpoint_Manager>();
    gm->Level_Number = options.level;
    gm->Vehicle_Number = options.vehicle;
    // These start hidden, so a test that finds one shown knows the game switched it on.
    for (const char* name :
         {"Complete_Panel", "Failed_Panel", "Pause_Panel", "BeforeComplete_Panel",
          "CheckPoint_Panel", "FadeImg", "FinishParticles", "CheckPointParticles", "Horn1btn",
          "Horn2btn", "Controlbtn", "MusicChngebtn"}) {
      panels[name] = &obj(s, name, nullptr, false);
    }
    // These start visible for the opposite reason: the drive canvas being off after build() is the
    // manager's doing.
    for (const char* name : {"MiniMap", "Drive_convas", "NextButton", "Environmnt", "Horn1btnAD",
                             "Horn2btnAD", "ControlbtnAD", "MusicChngebtnAD", "Arrow"}) {
      panels[name] = &obj(s, name);
    }
    gm->Complete_Panel = *panels["Complete_Panel"];
    gm->Failed_Panel = *panels["Failed_Panel"];
    gm->Pause_Panel = *panels["Pause_Panel"];
    gm->BeforeComplete_Panel = *panels["BeforeComplete_Panel"];
    gm->CheckPoint_Panel = *panels["CheckPoint_Panel"];
    gm->FadeImg = *panels["FadeImg"];
    gm->FinishParticles = *panels["FinishParticles"];
    gm->CheckPointParticles = *panels["CheckPointParticles"];
    gm->MiniMap = *panels["MiniMap"];
    gm->Drive_convas = *panels["Drive_convas"];
    gm->NextButton = *panels["NextButton"];
    gm->Environmnt = *panels["Environmnt"];
    gm->Horn1btn = *panels["Horn1btn"];
    gm->Horn2btn = *panels["Horn2btn"];
    gm->Controlbtn = *panels["Controlbtn"];
    gm->MusicChngebtn = *panels["MusicChngebtn"];
    gm->Horn1btnAD = *panels["Horn1btnAD"];
    gm->Horn2btnAD = *panels["Horn2btnAD"];
    gm->ControlbtnAD = *panels["ControlbtnAD"];
    gm->MusicChngebtnAD = *panels["MusicChngebtnAD"];
    gm->points_text = obj(s, "points_text").addComponent<engine::Text>();
    gm->Total_Points_text = obj(s, "Total_Points_text").addComponent<engine::Text>();
    GameObject& engineStart = obj(s, "EngineStartBtn");
    engine::AnimationClip pulse;
    pulse.key("", engine::TrackProperty::LocalEulerAngles, 1.0f, {0, 0, 5});
    // The manager's start-up is expected to leave the button in this state, so the name has to
    // match the one in the test.
    engineStart.addComponent<engine::Animator>().addState("engnestrttt", pulse);
    gm->EngineStartBtn = engineStart;

    GameObject& rig = obj(s, "Drive_camera");
    rig.addComponent<vehicle::VehicleCamera>();
    // The camera hangs two levels below the rig. The manager is given the rig, and tests read the
    // camera itself.
    GameObject& pivot = obj(s, "Pivot", &rig.transform());
    camera = &obj(s, "Camera", &pivot.transform()).addComponent<engine::Camera>();
    gm->Drive_camera = rig;

    // Each pass adds one entry per list, so index i means the same level in the starts, points,
    // checkpoints, cut scenes and trailers.
    for (int i = 0; i < options.levels; ++i) {
      GameObject& level = obj(s, "Level_" + std::to_string(i));
      gm->Levels.push_back(level);
      GameObject& start = obj(s, "Start", &level.transform());
      // Each level starts somewhere else, level 0 at x = 0 and level 3 at x = 30, so a wrong index
      // shows up in the truck's position.
      start.transform().setPosition({10.0f * i, 0.9f, 5.0f});
      start.transform().setEulerAngles({0, 90, 0});
      gm->Starting_point.push_back(start);
      gm->Total_Points.push_back(100 * (i + 1));
      GameObject& cps = obj(s, "CheckPoints", &level.transform());
      for (int c = 0; c < options.checkpoints; ++c) {
        GameObject& cp = obj(s, "CheckPoint_" + std::to_string(c), &cps.transform());
        cp.setTag("CheckPoint");
        cp.addComponent<engine::BoxCollider>().setIsTrigger(true);
      }
      chain->CheckPoint_Parent.push_back(cps.transform());
      GameObject& cut = obj(s, "CutScene_" + std::to_string(i), nullptr, false);
      auto& director = cut.addComponent<timeline::PlayableDirector>();
      GameObject& cutCamera = obj(s, "CutCamera", &cut.transform());
      // The second key's time decides how long the cut scene lasts, which is how cutSeconds takes
      // effect.
      director.addTransformTrack(cutCamera.transform())
          .addKey(0.0, {0, 20, 0}, glm::vec3(30, 0, 0))
          .addKey(options.cutSeconds, {0, 20, 50}, glm::vec3(30, 0, 0));
      gm->CutScenesAll.push_back(director);
      GameObject& trailer = obj(s, "Trailer_" + std::to_string(i), nullptr, false);
      // The scene has no ground, so bodies with gravity would fall away from their places.
      trailer.addComponent<engine::Rigidbody>().setUseGravity(false);
      trailers.push_back(&trailer);
    }
    // Built after the levels, because each truck receives the complete list of trailers.
    for (int v = 0; v < 3; ++v) {
      GameObject& truck = obj(s, "Truck_" + std::to_string(v));
      truck.setTag("Player");
      truck.addComponent<engine::Rigidbody>().setUseGravity(false);
      auto& controller = truck.addComponent<vehicle::VehicleController>();
      auto& contacts = truck.addComponent<game::Vehicle_collision>();
      for (GameObject* t : trailers) contacts.TrailersAll.push_back(*t);
      contacts.AwrwAfterJoinLvl4 = *panels["Arrow"];
      auto& fitting = truck.addComponent<game::Vehicle_Camera_Angle>();
      // The fittings differ per truck, with distances 7, 8 and 9 and heights 2, 3 and 4, so a test
      // can tell whose values were applied. Only truck 1 has the trailer flag.
      fitting.camera_distance = 7.0f + v;
      fitting.camera_height = 2.0f + v;
      fitting.IsTrailerAttach = v == 1;
      fitting.ControllerScrpt = controller;
      gm->Vehicles_GP.push_back(truck);
      // Same order as the manager's own list, so trucks[n] is the vehicle with number n.
      trucks.push_back(&truck);
    }
  }

  // at() throws on an unknown name, so a misspelt panel fails the test instead of adding an empty
  // entry.
  GameObject& panel(const std::string& name) { return *panels.at(name); }
  bool shown(const std::string& name) { return panels.at(name)->activeSelf(); }
  std::vector<std::string> events() const { return analytics::Service::instance().eventNames(); }
  // Tells whether the event occurred at any point; use events() where order or number matters.
  bool logged(const std::string& name) const {
    for (const auto& e : events()) {
      if (e == name) return true;
    }
    return false;
  }

  // Declared before the runtime and so destroyed after it: the folder outlasts the preference
  // store that uses it.
  tumblo::test::TempDir dir;
  engine::Runtime rt;
  FixtureOptions options;
  // These pointers do not own anything. They are null before build() and must not be used once
  // another scene has replaced the level.
  game::Game_Manager* gm = nullptr;
  game::Checkpoint_Manager* chain = nullptr;
  engine::Camera* camera = nullptr;
  std::map<std::string, GameObject*> panels;
  std::vector<GameObject*> trucks;
  std::vector<GameObject*> trailers;
};

}  // namespace gameplay_test
