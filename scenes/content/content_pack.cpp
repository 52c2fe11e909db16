// The content read from a file known when the game was built, kept in a plain
// binary form of the section models: reading it back costs a small share of
// parsing the text and building its JSON document. The form is made and read
// by this build only (it is never a file of its own), so it needs no version.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "scenes/content/content_pack.h"

#include "scenes/content/content.h"
#include "scenes/content/content_names.h"

namespace scenes {

namespace {

// Every member of every section model, in the order they are declared. A
// member left out here reads back as its default; the check in
// packContent then refuses a content it would lose.
template <class V> void fields(V& v, AdPolicies& x) {
  v(x.useRemoteConfig, x.stopShowingAdsOnLowEndDevices, x.hideBannerWhenShowingFullScreenAd,
    x.hideTopBannersWhenShowingAppOpen, x.canShowAppOpen, x.canShowAppOpenAtStartup);
}
template <class V> void fields(V& v, ContentFlags& x) {
  v(x.testMode, x.debugMode, x.levelLock, x.vehicleLock, x.adPolicies, x.deviceMemoryMb);
}
template <class V> void fields(V& v, ToneClip::Note& x) { v(x.frequency, x.beats); }
template <class V> void fields(V& v, ToneClip& x) { v(x.wave, x.tempo, x.volume, x.loop, x.notes); }
template <class V> void fields(V& v, AudioContent& x) {
  v(x.sampleRate, x.menuMusic, x.levelMusic, x.click, x.checkpoint, x.typing, x.altMusic, x.horns);
}
template <class V> void fields(V& v, AdUnitContent& x) { v(x.android, x.ios); }
template <class V> void fields(V& v, BannerUnitContent& x) {
  v(static_cast<AdUnitContent&>(x), x.position, x.size);
}
template <class V> void fields(V& v, AdsContent& x) {
  v(x.banners, x.interstitials, x.rewarded, x.rewardedInterstitials, x.appOpen, x.minRamSizeGB, x.testPanel);
}
template <class V> void fields(V& v, EngineContent& x) {
  v(x.idleRpm, x.peakTorqueFromRpm, x.peakTorqueToRpm, x.governedRpm, x.peakTorque, x.engineBrake);
}
template <class V> void fields(V& v, GearboxContent& x) {
  v(x.ratios, x.reverse, x.finalDrive, x.shiftUpRpm, x.shiftDownRpm);
}
template <class V> void fields(V& v, SuspensionContent& x) { v(x.spring, x.damper, x.travel, x.antiRoll); }
template <class V> void fields(V& v, ResistanceContent& x) { v(x.rollingCoefficient, x.dragArea); }
template <class V> void fields(V& v, DriveContent& x) {
  v(x.wheelbase, x.brakeTorque, x.engine, x.gearbox, x.suspension, x.resistance);
}
template <class V> void fields(V& v, PoseContent& x) { v(x.at, x.heading); }
template <class V> void fields(V& v, LevelTruckContent& x) {
  v(x.object, x.cameraDistance, x.cameraHeight, x.trailer, x.topSpeed, x.mass, x.drive);
}
template <class V> void fields(V& v, TrailerKindContent& x) {
  v(x.centreOfMassHeight, x.brakeTorque, x.resistance, x.suspension);
}
template <class V> void fields(V& v, CutKeyContent& x) { v(x.time, x.at, x.euler); }
template <class V> void fields(V& v, ObstacleContent& x) { v(x.pose, x.size); }
template <class V> void fields(V& v, TrafficContent& x) { v(x.speed, x.path); }
template <class V> void fields(V& v, HillContent& x) { v(x.at, x.radius, x.height); }
template <class V> void fields(V& v, LevelContent& x) {
  v(x.start, x.timeLimit, x.points, x.cutScene, x.trailerPoint, x.trailerKind, x.trailerModel, x.trailerLength,
    x.trailerPaint, x.trailerMass, x.checkpoints, x.finish, x.finishTrailerInside, x.finishSize, x.obstacles,
    x.props, x.traffic, x.hills, x.instruction, x.setting);
}
template <class V> void fields(V& v, TriggerSizesContent& x) { v(x.trailerPoint, x.checkpoint, x.finish); }
template <class V> void fields(V& v, PropBodyContent& x) { v(x.size, x.mass); }
template <class V> void fields(V& v, GameplayContent& x) {
  v(x.designerLevel, x.designerVehicle, x.isFromMainMenu, x.seasonInterval, x.fadeSeconds,
    x.instructionLetterSeconds, x.triggers, x.prop, x.trucks, x.trailers, x.levels);
}
template <class V> void fields(V& v, GarageTruckContent& x) { v(x.object, x.price, x.spec, x.paint, x.paintColour); }
template <class V> void fields(V& v, Mode2LevelContent& x) { v(x.level, x.rewardedLock); }
template <class V> void fields(V& v, LinkContent& x) { v(x.name, x.address); }
template <class V> void fields(V& v, MenuContent& x) {
  v(x.paints, x.trucks, x.mode1Levels, x.newestLevelSprite, x.mode2Levels, x.avatars, x.flags, x.storeAddress,
    x.links, x.timeToLoadScene, x.paintTextures, x.orbitRotationSpeed);
}
template <class V> void fields(V& v, ModelPartContent& x) {
  v(x.shape, x.material, x.at, x.rotate, x.size, x.radius, x.segments, x.profile, x.mirror);
}
template <class V> void fields(V& v, ModelContent& x) { v(x.parts, x.file); }
template <class V> void fields(V& v, MaterialContent& x) {
  v(x.color, x.pattern, x.secondColor, x.cells, x.tiling, x.alpha, x.specular, x.gloss, x.emission, x.snowCover,
    x.wet);
}
template <class V> void fields(V& v, SceneryContent& x) {
  v(x.model, x.spacing, x.offset, x.scale, x.chance, x.faceRoad, x.collide, x.side, x.room, x.bury, x.lampAt,
    x.lampColor, x.lampRange);
}
template <class V> void fields(V& v, TerrainContent& x) {
  v(x.margin, x.cell, x.hillHeight, x.hillSize, x.flatWidth, x.blend, x.material);
}
template <class V> void fields(V& v, RoadContent& x) {
  v(x.width, x.shoulder, x.step, x.dash, x.gap, x.railOffset, x.railHeight, x.railMaterial);
}
template <class V> void fields(V& v, SettingContent& x) {
  v(x.caption, x.picture, x.skyTop, x.skyHorizon, x.skyGround, x.clouds, x.cloudColor, x.towardSun, x.sunColor,
    x.ambient, x.fogColor, x.fogDensity, x.lights, x.ground, x.hillHeight, x.weather, x.weatherRate, x.scenery);
}
template <class V> void fields(V& v, WorldContent::Skies& x) { v(x.sunny, x.rain, x.snow, x.evening, x.night); }
template <class V> void fields(V& v, WorldContent& x) {
  v(x.terrain, x.road, x.scenery, x.trailerModels, x.trafficModels, x.obstacleModel, x.propModel, x.floorMaterial,
    x.riverMaterial, x.tyreMaterial, x.skies);
}
template <class V> void fields(V& v, LookContent& x) { v(x.materials, x.models, x.world, x.settings); }
// The UI section travels as its own compact JSON text.
template <class V> void fields(V& v, GameContent& x) { v(x.flags, x.audio, x.ads, x.gameplay, x.menu, x.look); }

template <class T>
concept Plain = std::is_arithmetic_v<T>;

class Packer {
 public:
  template <class... T>
  void operator()(T&... values) {
    (put(values), ...);
  }
  std::string bytes;

 private:
  template <Plain T>
  void put(const T& value) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    bytes.append(raw, sizeof(T));
  }
  void put(const std::string& text) {
    put(static_cast<std::uint64_t>(text.size()));
    bytes += text;
  }
  template <glm::length_t N>
  void put(const glm::vec<N, float>& v) {
    for (glm::length_t i = 0; i < N; ++i) put(v[i]);
  }
  template <class T>
  void put(const std::vector<T>& list) {
    put(static_cast<std::uint64_t>(list.size()));
    for (const T& item : list) put(item);
  }
  template <class T>
  void put(const std::map<std::string, T>& map) {
    put(static_cast<std::uint64_t>(map.size()));
    for (const auto& [key, value] : map) {
      put(key);
      put(value);
    }
  }
  // Packing reads a model and changes nothing; fields() names members of both ways.
  template <class T>
  void put(const T& model) {
    fields(*this, const_cast<T&>(model));
  }
};

// Reads what a Packer wrote; a form cut short or malformed leaves `ok` false.
class Unpacker {
 public:
  explicit Unpacker(std::string_view bytes) : rest_(bytes) {}
  template <class... T>
  void operator()(T&... values) {
    (get(values), ...);
  }
  bool ok = true;
  bool done() const { return ok && rest_.empty(); }

 private:
  void get(std::string& text) {
    const std::uint64_t size = count();
    text.assign(rest_.data(), size);
    rest_.remove_prefix(size);
  }
  template <Plain T>
  void get(T& value) {
    if (rest_.size() < sizeof(T)) {
      ok = false;
      return;
    }
    std::memcpy(&value, rest_.data(), sizeof(T));
    rest_.remove_prefix(sizeof(T));
  }
  // A count no longer than the bytes left, so a bad form never asks for a huge list.
  std::uint64_t count() {
    std::uint64_t n = 0;
    get(n);
    if (n > rest_.size()) ok = false;
    return ok ? n : 0;
  }
  template <glm::length_t N>
  void get(glm::vec<N, float>& v) {
    for (glm::length_t i = 0; i < N; ++i) get(v[i]);
  }
  template <class T>
  void get(std::vector<T>& list) {
    list.resize(count());
    for (T& item : list) get(item);
  }
  template <class T>
  void get(std::map<std::string, T>& map) {
    map.clear();
    for (std::uint64_t i = 0, n = count(); i < n && ok; ++i) {
      std::string key;
      get(key);
      get(map[std::move(key)]);
    }
  }
  template <class T>
  void get(T& model) {
    fields(*this, model);
  }

  std::string_view rest_;
};

// The UI pictures a content's names were judged against: the same names,
// the same judgement.
void packPictures(Packer& out) {
  std::vector<std::string> names = pictureNames();
  out(names);
}

bool samePictures(Unpacker& in) {
  std::vector<std::string> names;
  in(names);
  return in.ok && names == pictureNames();
}

bool sameContent(const GameContent& a, const GameContent& b) {
  const bool sameUi = a.ui && b.ui ? *a.ui == *b.ui : static_cast<bool>(a.ui) == static_cast<bool>(b.ui);
  return sameUi && a.flags == b.flags && a.audio == b.audio && a.ads == b.ads && a.gameplay == b.gameplay &&
         a.menu == b.menu && a.look == b.look;
}

}  // namespace

std::optional<GameContent> unpackContent(std::string_view packed) {
  Unpacker in(packed);
  if (!samePictures(in)) return std::nullopt;
  GameContent content;
  in(content);
  std::string ui;
  bool hasUi = false;
  in(hasUi, ui);
  if (!in.done()) return std::nullopt;
  // The text was dumped from the parsed section and read back to it when
  // packed; it is parsed when first read.
  if (hasUi) content.ui = UiSection::ofText(std::move(ui));
  return content;
}

std::string packContent(const std::string& text) {
  ContentLoadResult read = parseContent(text);
  if (!read.content) return {};
  // A model drawn from a file is read from that file, not from the content.
  for (const auto& [name, model] : read.content->look.models) {
    if (!model.file.empty()) return {};
  }
  Packer out;
  packPictures(out);
  out(*read.content);
  bool hasUi = static_cast<bool>(read.content->ui);
  std::string ui = hasUi ? read.content->ui->dump() : std::string();
  out(hasUi, ui);
  const std::optional<GameContent> back = unpackContent(out.bytes);
  return back && sameContent(*back, *read.content) ? std::move(out.bytes) : std::string();
}

}  // namespace scenes
