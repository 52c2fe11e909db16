#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace scenes {

class JsonReader;

// One truck of the garage, in the level scene's numbering (its driving
// data is in the gameplay section).
struct GarageTruckContent {
  std::string object;  // scene object name; with "IsUnlock" its ownership key
  int price = 0;
  std::string spec;    // the truck's details, shown in the garage
  std::string paint;   // body texture name, one of the menu's paints
  glm::vec3 paintColour{0.6f};  // that paint's colour
  bool operator==(const GarageTruckContent&) const = default;
};

// A Mode 2 level button; its rewarded lock guards the level of that number.
struct Mode2LevelContent {
  int level = 0;
  bool rewardedLock = true;
  bool operator==(const Mode2LevelContent&) const = default;
};

struct LinkContent {
  std::string name;     // the button's label
  std::string address;  // web or store address it opens
  bool operator==(const LinkContent&) const = default;
};

struct MenuContent {
  // The paints a truck body can have, by name: the garage, the showcase and
  // the level's trucks all take their colours from here.
  std::map<std::string, glm::vec3> paints;
  std::vector<GarageTruckContent> trucks;
  int mode1Levels = 8;
  std::string newestLevelSprite = "level_newest";
  std::vector<Mode2LevelContent> mode2Levels;
  std::vector<std::string> avatars;
  std::vector<std::string> flags;
  std::string storeAddress;  // appended to the share text
  std::vector<LinkContent> links;
  // Backdrop: restart after this long; paint textures of the display truck.
  double timeToLoadScene = 70.0;
  std::vector<std::string> paintTextures;
  double orbitRotationSpeed = 0.1;
  bool operator==(const MenuContent&) const = default;
};

// Reads the "menu" section; problems go to the reader's error list. One
// list per truck keeps the garage's object, price and specification in step.
MenuContent readMenuContent(const JsonReader& menu);

// The colour of the paint `name`; a neutral grey for a name the menu lacks.
glm::vec3 paintColour(const MenuContent& menu, const std::string& name);

}  // namespace scenes
